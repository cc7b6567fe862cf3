// The best a client can do on the line: it writes a request and reads the answer with
// read() in a loop without pause, so it sees every byte the moment it arrives.
#pragma once

#include <string>
#include <vector>

#include "traffic_recorder.h"

namespace qrv500::bench {

class ReferenceClient {
 public:
  // Opens the terminal at path raw and non-blocking; throws std::runtime_error.
  explicit ReferenceClient(const std::string& path);
  ~ReferenceClient();
  ReferenceClient(const ReferenceClient&) = delete;
  ReferenceClient& operator=(const ReferenceClient&) = delete;

  // Sends each request and waits for one answer frame to it; false when an answer
  // did not come within 2 s.
  bool Replay(const std::vector<Bytes>& requests);

 private:
  bool Send(const Bytes& request);
  bool AwaitFrame();

  int fd_ = -1;
};

}  // namespace qrv500::bench
