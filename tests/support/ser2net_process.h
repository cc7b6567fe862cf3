// Debian's ser2net in front of a local terminal, on 127.0.0.1 and a port that was free
// when it started: a network line to the chassis as a lab's terminal server gives one.
// The test starts and ends it; it runs as whatever user the test runs as.
#pragma once

#include <sys/types.h>

#include <string>

namespace qrv500::test {

enum class Ser2netMode { kRaw, kRfc2217 };

class Ser2netProcess {
 public:
  // Serves device (at 9600 8N1) and waits until ser2net listens. char_delay false turns
  // off ser2net's wait for more characters (two character times, at least 1 ms) before
  // it forwards what the device sent. Throws std::runtime_error when it does not start.
  Ser2netProcess(const std::string& device, Ser2netMode mode, bool char_delay = true);
  ~Ser2netProcess();
  Ser2netProcess(const Ser2netProcess&) = delete;
  Ser2netProcess& operator=(const Ser2netProcess&) = delete;

  int Port() const { return port_; }
  // tcp://127.0.0.1:PORT or rfc2217://127.0.0.1:PORT.
  std::string LineName() const;

  // Ends ser2net (SIGTERM) and waits for it; its connections close.
  void Stop();

 private:
  Ser2netMode mode_;
  int port_ = 0;
  std::string folder_;
  pid_t pid_ = -1;
};

// A TCP port on 127.0.0.1 that nothing listens on at the moment of the call.
int FreeLoopbackPort();

}  // namespace qrv500::test
