/*
 * Opens the serial line the simulator talks on, either a new pseudo-terminal or an existing
 * device, and owns its descriptors. Both ways end in a raw, non-blocking line that child programs
 * do not inherit. Failures throw, and the SerialLine built before the setup steps then closes what
 * was already open.
 */
#include "qrv500sim/serial_line.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace qrv500::sim {

namespace {

struct BaudConstant {
  unsigned baud;
  speed_t constant;
};

constexpr std::array<BaudConstant, 9> kBaudConstants{{{1200, B1200},
                                                      {2400, B2400},
                                                      {4800, B4800},
                                                      {9600, B9600},
                                                      {19200, B19200},
                                                      {38400, B38400},
                                                      {57600, B57600},
                                                      {115200, B115200},
                                                      {230400, B230400}}};

// Zero selects 9600; a rate outside the table throws.
speed_t SpeedOf(unsigned baud) {
  if (baud == 0) baud = 9600;
  for (const BaudConstant& entry : kBaudConstants)
    if (entry.baud == baud) return entry.constant;
  throw std::invalid_argument("a serial device cannot run at " + std::to_string(baud) + " baud");
}

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void MakeRaw(int fd, speed_t speed) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) ThrowErrno("tcgetattr");
  cfmakeraw(&tio);
  // CLOCAL ignores the modem control lines, so a missing carrier does not matter; CREAD enables
  // receiving.
  tio.c_cflag |= CLOCAL | CREAD;
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) ThrowErrno("tcsetattr");
}

void SetFlags(int fd) {
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

SerialLine SerialLine::OpenPty() {
  int master = -1;
  int terminal = -1;
  std::array<char, 256> name{};
  if (openpty(&master, &terminal, name.data(), nullptr, nullptr) != 0) ThrowErrno("openpty");
  // The terminal side is kept open as well: on Linux, reading a master whose terminal side nobody
  // holds open fails with EIO, which would happen whenever the PC closed the port.
  SerialLine line(master, terminal, name.data());
  // Raw before the PC opens it: a cooked terminal would echo requests back as answers.
  MakeRaw(terminal, B9600);
  SetFlags(master);
  fcntl(terminal, F_SETFD, fcntl(terminal, F_GETFD) | FD_CLOEXEC);
  return line;
}

SerialLine SerialLine::OpenDevice(const std::string& path, unsigned baud) {
  // Checked before the open, so an unsupported rate leaves the device untouched.
  const speed_t speed = SpeedOf(baud);
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowErrno("open " + path);
  SerialLine line(fd, -1, path);
  MakeRaw(fd, speed);
  return line;
}

SerialLine::SerialLine(int fd, int held_fd, std::string device_path)
    : fd_(fd), held_fd_(held_fd), device_path_(std::move(device_path)) {}

// The source is left with -1 descriptors, so its destructor closes nothing that now belongs here.
SerialLine::SerialLine(SerialLine&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      held_fd_(std::exchange(other.held_fd_, -1)),
      device_path_(std::move(other.device_path_)) {}

SerialLine& SerialLine::operator=(SerialLine&& other) noexcept {
  if (this != &other) {
    // Releases this line's own descriptors before they are overwritten; the self-check above keeps
    // a self-assignment from closing them.
    Close();
    fd_ = std::exchange(other.fd_, -1);
    held_fd_ = std::exchange(other.held_fd_, -1);
    device_path_ = std::move(other.device_path_);
  }
  return *this;
}

SerialLine::~SerialLine() { Close(); }

void SerialLine::Close() {
  if (fd_ >= 0) close(fd_);
  if (held_fd_ >= 0) close(held_fd_);
  // Resetting to -1 makes a second Close harmless.
  fd_ = held_fd_ = -1;
}

}  // namespace qrv500::sim
