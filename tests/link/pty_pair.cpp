/*
 * Plays the far end of a serial line through a pseudo-terminal: bytes written to the master arrive
 * as the terminal's input, and what the terminal's user writes is read back from the master. Send
 * builds on Put and then waits for arrival, while the queries look at the terminal end itself.
 */
#include "pty_pair.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace qrv500::test {

void WaitBriefly() { poll(nullptr, 0, 1); }

PtyPair::PtyPair(int port_index) : pty_(port_index) {}

void PtyPair::Send(const Bytes& bytes) {
  // Counted before writing, so bytes still unread are allowed for: with 3 waiting and 5 sent, it
  // waits for 8. A reader that drains the terminal meanwhile can make this throw.
  const int before = InputWaiting();
  Put(bytes);
  const int expected = before + static_cast<int>(bytes.size());
  if (!PollUntil([&] { return InputWaiting() >= expected; }))
    throw std::runtime_error("bytes never reached the terminal");
}

void PtyPair::Put(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(pty_.MasterFd(), bytes.data() + done, bytes.size() - done);
    // A write may take part of the bytes; a full or interrupted one is retried after a pause,
    // without a time limit.
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (errno != EAGAIN && errno != EINTR)
      throw std::runtime_error("write to pty master failed");
    else
      WaitBriefly();
  }
}

// Returns what has come when the limit passes, possibly fewer than count, and possibly more, since
// a chunk is kept whole.
Bytes PtyPair::Receive(std::size_t count, std::chrono::milliseconds limit) {
  Bytes received;
  PollUntil(
      [&] {
        std::uint8_t chunk[512];
        const ssize_t n = read(pty_.MasterFd(), chunk, sizeof chunk);
        if (n > 0) received.insert(received.end(), chunk, chunk + n);
        return received.size() >= count;
      },
      limit);
  return received;
}

int PtyPair::InputWaiting() const {
  int waiting = 0;
  ioctl(pty_.TerminalFd(), FIONREAD, &waiting);
  return waiting;
}

bool PtyPair::Exclusive() const {
  // Stays 0 if the query fails, which reads as not exclusive.
  int exclusive = 0;
  ioctl(pty_.TerminalFd(), TIOCGEXCL, &exclusive);
  return exclusive != 0;
}

termios PtyPair::TerminalSettings() const {
  termios settings{};
  tcgetattr(pty_.TerminalFd(), &settings);
  return settings;
}

}  // namespace qrv500::test
