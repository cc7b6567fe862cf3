// Clients that know nothing but the frame layout: they write a request and read its
// answer straight from the terminal, as a baseline for the link's answer wait.
#pragma once

#include <string>
#include <vector>

#include "traffic_recorder.h"

namespace qrv500::bench {

// How a client waits for the bytes of an answer.
enum class AnswerPolling {
  kSpin,      // read() in a loop without pause: it sees every byte the moment it arrives
  kPerBurst,  // poll() until something has come, then read() all of it: one wake-up per burst
};

class ReferenceClient {
 public:
  // Opens the terminal at path raw and non-blocking; throws std::runtime_error.
  explicit ReferenceClient(const std::string& path, AnswerPolling polling = AnswerPolling::kSpin);
  ~ReferenceClient();
  ReferenceClient(const ReferenceClient&) = delete;
  ReferenceClient& operator=(const ReferenceClient&) = delete;

  // Sends each request and waits for one answer frame to it; false when an answer
  // did not come within 2 s.
  bool Replay(const std::vector<Bytes>& requests);

 private:
  bool Send(const Bytes& request);
  bool AwaitFrame();
  // Waits for input when the client does; false once the deadline has passed.
  bool AwaitInput(int milliseconds_left);

  int fd_ = -1;
  AnswerPolling polling_;
};

}  // namespace qrv500::bench
