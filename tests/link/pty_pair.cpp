#include "pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace qrv500::test {

void WaitBriefly() { poll(nullptr, 0, 1); }

PtyPair::PtyPair(int port_index) {
  char name[256] = {};
  if (openpty(&master_fd_, &terminal_fd_, name, nullptr, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  // Raw until the link opens it: a cooked terminal would echo bytes to the master.
  termios settings{};
  tcgetattr(terminal_fd_, &settings);
  cfmakeraw(&settings);
  tcsetattr(terminal_fd_, TCSANOW, &settings);
  fcntl(master_fd_, F_SETFL, fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
  device_path_ = name;
  variable_ = "QRV500_COM" + std::to_string(port_index + 1);
  setenv(variable_.c_str(), device_path_.c_str(), 1);
}

PtyPair::~PtyPair() {
  unsetenv(variable_.c_str());
  close(terminal_fd_);
  if (master_fd_ >= 0) close(master_fd_);
}

void PtyPair::Send(const Bytes& bytes) {
  const int before = InputWaiting();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(master_fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (errno != EAGAIN && errno != EINTR)
      throw std::runtime_error("write to pty master failed");
    else
      WaitBriefly();
  }
  const int expected = before + static_cast<int>(bytes.size());
  if (!PollUntil([&] { return InputWaiting() >= expected; }))
    throw std::runtime_error("bytes never reached the terminal");
}

Bytes PtyPair::Receive(std::size_t count, std::chrono::milliseconds limit) {
  Bytes received;
  PollUntil(
      [&] {
        std::uint8_t chunk[512];
        const ssize_t n = read(master_fd_, chunk, sizeof chunk);
        if (n > 0) received.insert(received.end(), chunk, chunk + n);
        return received.size() >= count;
      },
      limit);
  return received;
}

int PtyPair::InputWaiting() const {
  int waiting = 0;
  ioctl(terminal_fd_, FIONREAD, &waiting);
  return waiting;
}

bool PtyPair::Exclusive() const {
  int exclusive = 0;
  ioctl(terminal_fd_, TIOCGEXCL, &exclusive);
  return exclusive != 0;
}

termios PtyPair::TerminalSettings() const {
  termios settings{};
  tcgetattr(terminal_fd_, &settings);
  return settings;
}

void PtyPair::HangUp() {
  close(master_fd_);
  master_fd_ = -1;
}

}  // namespace qrv500::test
