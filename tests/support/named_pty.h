// A pseudo-terminal that the link opens as port index i: QRV500_COM<i+1> names its
// terminal side, which starts raw (a cooked terminal would echo the peer's bytes back to
// it); its master side does not block. Header only: the link's tests compile the support
// sources into themselves.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace qrv500::test {

class NamedPty {
 public:
  explicit NamedPty(int port_index) {
    char name[256] = {};
    if (openpty(&master_fd_, &terminal_fd_, name, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty failed");
    termios settings{};
    tcgetattr(terminal_fd_, &settings);
    cfmakeraw(&settings);
    tcsetattr(terminal_fd_, TCSANOW, &settings);
    fcntl(master_fd_, F_SETFL, fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
    device_path_ = name;
    variable_ = "QRV500_COM" + std::to_string(port_index + 1);
    setenv(variable_.c_str(), device_path_.c_str(), 1);
  }
  ~NamedPty() {
    unsetenv(variable_.c_str());
    close(terminal_fd_);
    CloseMaster();
  }
  NamedPty(const NamedPty&) = delete;
  NamedPty& operator=(const NamedPty&) = delete;

  int MasterFd() const { return master_fd_; }
  int TerminalFd() const { return terminal_fd_; }
  const std::string& DevicePath() const { return device_path_; }

  // The terminal is hung up.
  void CloseMaster() {
    if (master_fd_ >= 0) close(master_fd_);
    master_fd_ = -1;
  }

 private:
  int master_fd_ = -1;
  int terminal_fd_ = -1;
  std::string device_path_;
  std::string variable_;
};

}  // namespace qrv500::test
