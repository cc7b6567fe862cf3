// The PC's end of a simulated chassis's terminal, played by the test with plain
// system calls, so the simulator is checked without the link library.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "test_frames.h"

namespace qrv500::test {

class PtyClient {
 public:
  // Opens the terminal raw; throws std::runtime_error when it cannot.
  explicit PtyClient(const std::string& path);
  ~PtyClient();
  PtyClient(const PtyClient&) = delete;
  PtyClient& operator=(const PtyClient&) = delete;

  void Send(const Bytes& bytes);
  // One frame as the length byte delimits it (bytes before a start byte skipped), or
  // nothing when none is complete within `timeout`.
  std::optional<Bytes> ReadFrame(std::chrono::milliseconds timeout = std::chrono::seconds(2));
  // Sends request and reads the frame that answers it.
  std::optional<Bytes> Transact(const Bytes& request);
  // Sends request until `answer` comes back, a few times at most, each try waiting
  // longer than the chassis's idle gap: for when earlier bytes may still hold a frame
  // open or leave stale answers behind. True when it came.
  bool AnsweredEventually(const Bytes& request, const Bytes& answer);

 private:
  bool ReadSome(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  Bytes pending_;
};

}  // namespace qrv500::test
