// A pseudo-terminal whose terminal side the link opens by name, and whose master side
// the test drives. The test also holds the terminal side open itself: the master then
// never sees a hang-up between opens, and the test can look at the terminal's input queue
// and settings as the link left them.
#pragma once

#include <termios.h>

#include <chrono>
#include <string>

#include "named_pty.h"
#include "test_frames.h"

namespace qrv500::test {

class PtyPair {
 public:
  // Opens the pair and points QRV500_COM<port_index + 1> at its terminal side.
  explicit PtyPair(int port_index = 0);
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& DevicePath() const { return pty_.DevicePath(); }
  int TerminalFd() const { return pty_.TerminalFd(); }

  // Writes bytes into the terminal's input and waits until all of them can be read there.
  void Send(const Bytes& bytes);
  // Writes bytes into the terminal's input, for a reader that takes them meanwhile.
  void Put(const Bytes& bytes);
  // The bytes the link wrote, collected until count have come or the time is up.
  Bytes Receive(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Bytes waiting in the terminal's input queue.
  int InputWaiting() const;
  // True while the terminal is held exclusively (TIOCEXCL).
  bool Exclusive() const;
  termios TerminalSettings() const;
  // Closes the master side: the terminal is hung up.
  void HangUp() { pty_.CloseMaster(); }

 private:
  NamedPty pty_;
};

// One tick of a condition poll: a millisecond, in poll(2).
void WaitBriefly();

// Polls condition until it holds or the limit passes; returns its last value.
template <typename Condition>
bool PollUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    WaitBriefly();
  }
  return true;
}

}  // namespace qrv500::test
