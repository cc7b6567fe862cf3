/*
 * Relays bytes both ways between the real line and a new pty, and cuts each direction into pieces
 * for the sink. The constructor opens every descriptor before it starts the thread, and until the
 * join that thread alone uses the splitters and calls the sink. The destructor wakes it through an
 * eventfd, joins it and then hands over what is still held, from the destroying thread.
 */
#include "line/pty_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "document_io/tool_error.h"

namespace qrv500::cli {
namespace {

// A frame whose bytes stop for this long will not be completed.
constexpr int kLineQuietMs = 300;

// Reads errno, so it must be called straight after the call that failed.
ToolError LineError(const std::string& device_path, const char* what) {
  return OperationFailed("cannot " + std::string(what) + " " + device_path + ": " +
                         std::strerror(errno));
}

// Makes a terminal pass bytes unchanged (no echo, no line editing).
void MakeRaw(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return;
  ::cfmakeraw(&settings);
  ::tcsetattr(fd, TCSANOW, &settings);
}

// The chassis's line as it expects it: raw bytes, 9600 baud, 8N1, DTR and RTS on, no
// flow control.
UniqueFd OpenChassisLine(const std::string& device_path) {
  UniqueFd fd(::open(device_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) throw LineError(device_path, "open");
  termios settings{};
  if (::tcgetattr(fd.Get(), &settings) != 0) throw LineError(device_path, "set up");
  ::cfmakeraw(&settings);
  // CLOCAL ignores the modem status lines, and CREAD turns the receiver on.
  settings.c_cflag |= CLOCAL | CREAD;
  // Eight data bits are already set by cfmakeraw, which leaves the stop bits and the hardware
  // handshake alone.
  settings.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
  ::cfsetispeed(&settings, B9600);
  ::cfsetospeed(&settings, B9600);
  if (::tcsetattr(fd.Get(), TCSANOW, &settings) != 0) throw LineError(device_path, "set up");
  // A pty has no modem lines; a real port needs them on.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd.Get(), TIOCMBIS, &lines);
  return fd;
}

ToolError PtyError(const char* what) {
  return OperationFailed(std::string("cannot ") + what + " the monitor's pty: " +
                         std::strerror(errno));
}

}  // namespace

PtyRelay::PtyRelay(const std::string& device_path, PieceSink sink)
    : line_(OpenChassisLine(device_path)), sink_(std::move(sink)) {
  master_.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master_.Valid() || ::grantpt(master_.Get()) != 0 || ::unlockpt(master_.Get()) != 0)
    throw PtyError("open");
  char name[128];
  if (::ptsname_r(master_.Get(), name, sizeof name) != 0) throw PtyError("name");
  terminal_path_ = name;
  terminal_.Reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!terminal_.Valid()) throw PtyError("open");
  // With echo left on, bytes from the chassis would come back out of the master and be relayed to
  // the chassis.
  MakeRaw(terminal_.Get());
  wake_.Reset(::eventfd(0, EFD_CLOEXEC));
  if (!wake_.Valid()) throw PtyError("watch");

  to_chassis_ = {master_.Get(), line_.Get(), BusDirection::kToChassis, {}};
  from_chassis_ = {line_.Get(), master_.Get(), BusDirection::kFromChassis, {}};
  // Started last, because Run uses the descriptors, both directions and the sink at once.
  thread_ = std::thread(&PtyRelay::Run, this);
}

PtyRelay::~PtyRelay() {
  const std::uint64_t one = 1;
  (void)!::write(wake_.Get(), &one, sizeof one);
  thread_.join();
  // Needs the join first, since the splitters have no lock.
  FlushAll();
}

void PtyRelay::Run() {
  bool line_open = true;
  for (;;) {
    // poll skips a negative descriptor, so a closed line no longer wakes the loop while the pty is
    // still served.
    std::array<pollfd, 3> fds{{{wake_.Get(), POLLIN, 0},
                               {to_chassis_.from, POLLIN, 0},
                               {line_open ? from_chassis_.from : -1, POLLIN, 0}}};
    // Traffic in either direction starts the wait afresh, so a timeout means both were quiet for
    // 300 ms.
    const int ready = ::poll(fds.data(), fds.size(), kLineQuietMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      FlushAll();
      continue;
    }
    if (fds[0].revents != 0) return;
    if (fds[1].revents != 0) Pass(to_chassis_);
    // The far end went away (the simulator ended): stop listening to it.
    if (fds[2].revents != 0 && !Pass(from_chassis_)) line_open = false;
  }
}

// Returns false when the source has ended or its read failed for good; an interrupted or not yet
// ready read returns true.
bool PtyRelay::Pass(Direction& way) {
  std::array<std::uint8_t, 256> buffer;
  const ssize_t count = ::read(way.from, buffer.data(), buffer.size());
  if (count <= 0) return count < 0 && (errno == EINTR || errno == EAGAIN);
  // A write may take only part: if 120 of 200 bytes go out, the next call sends the other 80 from
  // offset 120.
  for (ssize_t done = 0; done < count;) {
    const ssize_t written = ::write(way.to, buffer.data() + done, count - done);
    if (written < 0 && errno != EINTR) break;
    if (written > 0) done += written;
  }
  // Splitting comes after the relaying, so the sink does not hold up these bytes. The splitter
  // keeps its state between reads, so a frame may span several of them.
  for (ssize_t i = 0; i < count; ++i)
    if (auto piece = way.splitter.Feed(buffer[i])) sink_(way.direction, *piece);
  return true;
}

void PtyRelay::FlushAll() {
  for (Direction* way : {&to_chassis_, &from_chassis_})
    if (auto piece = way->splitter.Flush()) sink_(way->direction, *piece);
}

}  // namespace qrv500::cli
