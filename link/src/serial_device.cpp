/*
 * Runs a port on a terminal device through non-blocking system calls. OpenSerialDevice takes the
 * device, makes its settings raw in memory and learns which counts it answers; SetLineParameters
 * then completes those settings and applies them. Reads are served from device.input, which
 * FillInput refills, and writes are cut to the room left under output_queue_size. Line errors are
 * gathered into device.line_errors by block reads, writes and receive counts. CloseDevice drops
 * the modem lines and releases the port record last.
 */
#include "serial_device.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "buffered_reads.h"
#include "custom_line_speed.h"
#include "default_operations.h"
#include "line_settings.h"
#include "link_status.h"
#include "map_system_error.h"
#include "system_calls.h"

namespace qrv500::link {

namespace {

// O_NONBLOCK keeps the open from waiting for a carrier and makes reads of an idle line return at
// once, which FillInput relies on. O_NOCTTY keeps the terminal from becoming the process's
// controlling one.
constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

// Ties the count last seen by the port to the same count in the kernel's structure and to the flag
// raised when the two differ.
struct LineErrorCounter {
  int LineErrorCounts::*seen;
  int serial_icounter_struct::*reported;
  std::uint32_t error;
};

constexpr std::array kLineErrorCounters{
    LineErrorCounter{&LineErrorCounts::frame, &serial_icounter_struct::frame, kLineErrorFrame},
    LineErrorCounter{&LineErrorCounts::overrun, &serial_icounter_struct::overrun,
                     kLineErrorOverrun},
    LineErrorCounter{&LineErrorCounts::parity, &serial_icounter_struct::parity,
                     kLineErrorParity},
    LineErrorCounter{&LineErrorCounts::brk, &serial_icounter_struct::brk, kLineErrorBreak},
    LineErrorCounter{&LineErrorCounts::buffer_overrun, &serial_icounter_struct::buf_overrun,
                     kLineErrorBufferOverrun},
};

// output stays 0 when QueryDevice is not asked for it.
struct QueueCounts {
  std::size_t input = 0;
  std::size_t output = 0;
};

// Devices without error counters (a pty) report none; that is not a failure, and they
// are not asked again.
void GatherLineErrors(CommPortDevice& device) {
  serial_icounter_struct reported{};
  if (!device.counts_errors) return;
  if (System().ioctl(device.fd, TIOCGICOUNT, &reported) != 0) return;
  for (const LineErrorCounter& counter : kLineErrorCounters) {
    // Any difference counts, not only a rise, so a counter that wraps is still noticed. With 3
    // frame errors seen and 5 reported, the flag is raised once and 5 is remembered; the next
    // call, finding 5 again, adds nothing.
    if (reported.*counter.reported != device.error_counts.*counter.seen)
      device.line_errors |= counter.error;
    device.error_counts.*counter.seen = reported.*counter.reported;
  }
}

// A count the device does not answer is taken as 0.
int QueueCount(int fd, unsigned long request, bool answered, std::size_t& count) {
  int bytes = 0;
  if (answered && System().ioctl(fd, request, &bytes) != 0) return MapSystemError();
  count = static_cast<std::size_t>(std::max(bytes, 0));
  return kStatusOk;
}

// A device that has gone away (hang-up, unplugged adapter) fails here with EIO.
int QueryDevice(CommPort& port, QueueCounts& counts, bool output) {
  CommPortDevice& device = *port.device;
  GatherLineErrors(device);
  int status = QueueCount(device.fd, FIONREAD, device.counts_input, counts.input);
  if (status == kStatusOk && output)
    status = QueueCount(device.fd, TIOCOUTQ, device.counts_output, counts.output);
  // Written only on failure, so a good query leaves the port's earlier status standing.
  if (status != kStatusOk) port.status = status;
  return status;
}

// Which of the counts the device answers at all; one that does not, never will.
void LearnCounts(CommPortDevice& device) {
  const auto answers = [&device](unsigned long request, void* argument) {
    // ENOTTY and EINVAL mean that the device does not know the request. Any other error, such as
    // EIO, still marks the count as answered, so that later queries ask again and report the
    // failure.
    return System().ioctl(device.fd, request, argument) == 0 || (errno != ENOTTY && errno != EINVAL);
  };
  serial_icounter_struct counters{};
  int count = 0;
  device.counts_errors = System().ioctl(device.fd, TIOCGICOUNT, &counters) == 0;
  device.counts_input = answers(FIONREAD, &count);
  device.counts_output = answers(TIOCOUTQ, &count);
}

// Devices without modem lines (a pty) refuse this; that is not a failure.
void SetModemLine(int fd, unsigned long request, int line) {
  System().ioctl(fd, request, &line);
}

// One read of whatever has arrived, into the port's input buffer.
int FillInput(CommPort& port) {
  CommPortDevice& device = *port.device;
  const std::span<std::uint8_t> room = device.input.Room();
  const ssize_t got = System().read(device.fd, room.data(), room.size());
  if (got > 0) {
    device.input.Added(static_cast<std::size_t>(got));
    return kStatusOk;
  }
  // Nothing has arrived or a signal cut the read short: the line is still good, so port.status is
  // left alone.
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return kStatusBufferEmpty;
  // End of file on a raw line whose reads do not wait: the device is gone.
  port.status = got == 0 ? kStatusGeneralError : MapSystemError();
  return port.status;
}

int ApplyLineSettings(int fd, const termios& settings, long baud);

// The wait for input wakes the reader at count bytes.
bool SetReadMinimum(CommPort& port, int count) {
  // Works on a copy, so the recorded settings keep the old minimum when the device refuses the new
  // one.
  CommPortDevice& device = *port.device;
  termios settings = device.line_settings;
  settings.c_cc[VMIN] = static_cast<cc_t>(count);
  if (ApplyLineSettings(device.fd, settings, device.line_rate) != kStatusOk) return false;
  device.line_settings = settings;
  return true;
}

constexpr WaitingDevice kTerminalWait{&FillInput, &SetReadMinimum};

int ReadBlock(CommPort& port, std::uint8_t* buffer, std::size_t capacity) {
  GatherLineErrors(*port.device);
  return ReadBufferedBlock<&FillInput>(port, buffer, capacity);
}

// Never offers the device more than the queue has room for. With a queue size of 4096, 4000 bytes
// unsent and a count of 200, at most 96 are written, transfer_count tells how many went, and the
// status is buffer full.
int WriteBlock(CommPort& port, const std::uint8_t* bytes, std::size_t count) {
  port.transfer_count = 0;
  QueueCounts counts;
  if (const int status = QueryDevice(port, counts, true); status != kStatusOk) return status;
  const std::size_t queue_size = port.device->output_queue_size;
  // The comparison comes first because the sizes are unsigned: a device holding more than the
  // queue size would otherwise give a huge room.
  const std::size_t room = queue_size > counts.output ? queue_size - counts.output : 0;
  const std::size_t queued = std::min(count, room);
  if (queued > 0) {
    const ssize_t sent = System().write(port.device->fd, bytes, queued);
    if (sent > 0) port.transfer_count = static_cast<std::size_t>(sent);
  }
  RequestWritten(port.device->wait, counts.output, port.transfer_count);
  if (port.transfer_count >= count) return kStatusOk;
  port.status = kStatusBufferFull;
  return port.status;
}

int ReceiveCount(CommPort& port) {
  QueueCounts counts;
  if (const int status = QueryDevice(port, counts, false); status != kStatusOk) return status;
  // Bytes already moved into the port's buffer are no longer in the kernel's count, so the two add
  // up without overlap.
  return static_cast<int>(port.device->input.size() + counts.input);
}

// The custom speed has to follow tcsetattr, which sets the rate held in the termios.
// SetReadMinimum passes the recorded rate for the same reason: changing the minimum must not lose
// a custom speed.
int ApplyLineSettings(int fd, const termios& settings, long baud) {
  if (System().tcsetattr(fd, TCSANOW, &settings) != 0) return MapSystemError();
  if (IsCustomRate(baud) && SetCustomLineSpeed(fd, baud) != 0) return MapSystemError();
  return kStatusOk;
}

int SetLineParameters(CommPort& port, long baud, char parity, int data_bits, int stop_bits) {
  CommPortDevice& device = *port.device;
  termios settings = device.line_settings;
  // Composed on a copy: refused parameters leave both the recorded settings and the device as they
  // were.
  port.status = ComposeLineSettings(settings, {baud, parity, data_bits, stop_bits});
  if (port.status != kStatusOk) return port.status;
  device.line_settings = settings;
  port.status = ApplyLineSettings(device.fd, device.line_settings, baud);
  device.line_rate = baud;
  device.wait.character = CharacterTime(baud, parity, data_bits, stop_bits);
  return port.status;
}

int CloseDevice(CommPort& port) {
  const int fd = port.device->fd;
  SetModemLine(fd, TIOCMBIC, TIOCM_DTR);
  SetModemLine(fd, TIOCMBIC, TIOCM_RTS);
  // Exclusivity outlives close() on some terminals (ptys): give it back first.
  System().ioctl(fd, TIOCNXCL, nullptr);
  // The result is taken before the record is released and goes back as the return value, not
  // through port.status.
  const int status = System().close(fd) == 0 ? kStatusOk : MapSystemError();
  ReleasePortRecord(port);
  return status;
}

// Locked before TIOCEXCL, so a failed open never clears the exclusivity of the holder.
int TakeDevice(int fd, termios& settings) {
  // LOCK_NB makes a device locked elsewhere fail at once. The lock goes with the descriptor, so
  // the caller's close undoes it when a later step fails.
  if (System().flock(fd, LOCK_EX | LOCK_NB) != 0) return MapSystemError();
  if (System().tcgetattr(fd, &settings) != 0) return MapSystemError();
  if (System().ioctl(fd, TIOCEXCL, nullptr) != 0) return MapSystemError();
  return kStatusOk;
}

constexpr CommOperations WithSerialDevice(CommOperations operations) {
  operations.ReadByte = &ReadBufferedByte<kTerminalWait>;
  operations.ClosePort = &CloseDevice;
  operations.SetLineParameters = &SetLineParameters;
  operations.ReceiveCount = &ReceiveCount;
  operations.WriteBlock = &WriteBlock;
  operations.ReadBlock = &ReadBlock;
  return operations;
}

}  // namespace

constinit const CommOperations kSerialDeviceOperations = WithSerialDevice(kDefaultOperations);

int OpenSerialDevice(CommPort& port, const std::string& path) {
  CommPortDevice& device = *port.device;
  const int fd = System().open(path.c_str(), kOpenFlags);
  if (fd < 0) return port.status = MapSystemError();
  port.status = TakeDevice(fd, device.line_settings);
  if (port.status != kStatusOk) {
    System().close(fd);
    return port.status;
  }
  // Recorded only once the device is taken, so a failed open leaves no closed descriptor in the
  // port.
  device.fd = fd;
  MakeRawLine(device.line_settings);
  SetModemLine(fd, TIOCMBIS, TIOCM_DTR | TIOCM_RTS);
  // Has to precede the gathering below, which does nothing unless counts_errors is set.
  LearnCounts(device);
  // Errors counted before the open are not this port's.
  GatherLineErrors(device);
  // The gathering has stored the present counts as seen; only its flags are dropped. A device that
  // already counted 7 parity errors raises the flag again only when that count changes.
  device.line_errors = 0;
  return port.status;
}

}  // namespace qrv500::link
