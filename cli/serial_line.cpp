/*
 * Prepares terminals for raw bytes through termios. OpenChassisLine returns an owned descriptor
 * and throws if opening or setting up fails, while MakeRaw works on the caller's descriptor and
 * reports nothing.
 */
#include "serial_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <cstring>

#include "tool_error.h"

namespace qrv500::cli {
namespace {

// Takes the reason from errno, so call it directly after the call that failed.
ToolError LineError(const std::string& device_path, const char* what) {
  return OperationFailed("cannot " + std::string(what) + " " + device_path + ": " +
                         std::strerror(errno));
}

}  // namespace

void MakeRaw(int fd) {
  termios settings{};
  // Leaves a descriptor that is no terminal, such as a pipe, as it is.
  if (::tcgetattr(fd, &settings) != 0) return;
  ::cfmakeraw(&settings);
  ::tcsetattr(fd, TCSANOW, &settings);
}

UniqueFd OpenChassisLine(const std::string& device_path) {
  // O_NOCTTY keeps the device from becoming the controlling terminal; O_CLOEXEC closes it in
  // programs started later.
  UniqueFd fd(::open(device_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) throw LineError(device_path, "open");
  termios settings{};
  if (::tcgetattr(fd.Get(), &settings) != 0) throw LineError(device_path, "set up");
  ::cfmakeraw(&settings);
  // CLOCAL ignores the carrier signal and CREAD turns the receiver on.
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
  ::cfsetispeed(&settings, B9600);
  ::cfsetospeed(&settings, B9600);
  if (::tcsetattr(fd.Get(), TCSANOW, &settings) != 0) throw LineError(device_path, "set up");
  // A pty has no modem lines; a real port needs them on.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd.Get(), TIOCMBIS, &lines);
  return fd;
}

}  // namespace qrv500::cli
