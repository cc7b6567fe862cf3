#include "network_line.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <linux/sockios.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "buffered_reads.h"
#include "comm_port_device.h"
#include "default_operations.h"
#include "far_line_report.h"
#include "line_settings.h"
#include "link_status.h"
#include "map_system_error.h"
#include "network_connection.h"
#include "network_line_name.h"
#include "system_calls.h"

namespace qrv500::link {

namespace {

using Clock = std::chrono::steady_clock;

// The chassis time-out: an open, and a setting of the far end's line, take no longer.
constexpr auto kNetworkWaitLimit = std::chrono::seconds(2);
constexpr int kSendFlags = MSG_NOSIGNAL | MSG_DONTWAIT;

// RFC 2217 parity codes by the driver's letters.
struct ParityCode {
  char letter;
  std::uint8_t code;
};
constexpr std::array kParityCodes{ParityCode{'N', 1}, ParityCode{'O', 2}, ParityCode{'E', 3},
                                  ParityCode{'M', 4}, ParityCode{'S', 5}};
constexpr std::uint8_t kNoFlowControl = 1;

constexpr std::array kLineSettingCommands{
    ComPortCommand::kSetBaudRate, ComPortCommand::kSetDataSize, ComPortCommand::kSetParity,
    ComPortCommand::kSetStopSize, ComPortCommand::kSetControl};

struct LineStateBit {
  std::uint8_t reported;
  std::uint32_t error;
};
constexpr std::array kLineStateBits{
    LineStateBit{kLineStateOverrun, kLineErrorOverrun}, LineStateBit{kLineStateParity, kLineErrorParity},
    LineStateBit{kLineStateFraming, kLineErrorFrame}, LineStateBit{kLineStateBreak, kLineErrorBreak}};

NetworkSession& Session(CommPort& port) { return port.device->network; }

int Fail(CommPort& port, int status) {
  port.status = status;
  return status;
}

int CloseSocket(CommPort& port) {
  const int status = System().close(port.device->fd) == 0 ? kStatusOk : MapSystemError();
  ReleasePortRecord(port);
  return status;
}

template <int Status>
constexpr CommOperations WithFailedLine(CommOperations operations) {
  constexpr Answering<Status> kLineFailed{};
  operations.ReadByte = kLineFailed;
  operations.ClosePort = &CloseSocket;  // a failed line sends nothing more
  operations.SetLineParameters = kLineFailed;
  operations.ReceiveCount = kLineFailed;
  operations.WriteBlock = kLineFailed;
  operations.ReadBlock = kLineFailed;
  return operations;
}

constexpr CommOperations kFailedLineOperations =
    WithFailedLine<kStatusGeneralError>(kDefaultOperations);
constexpr CommOperations kClosedLineOperations =
    WithFailedLine<kStatusConnectFailure>(kDefaultOperations);

// What the far end does when it closes: an orderly end of the stream, or a reset.
bool ClosedByFarEnd(int error) { return error == ECONNRESET || error == EPIPE; }

// The connection is no line any more: every operation answers -32 (the far end closed it)
// or -1 from now on, and what waited to go out is given up. error is the system's reason,
// left in errno.
int LineFailed(CommPort& port, int error) {
  Session(port).unsent.Release();
  const bool closed = ClosedByFarEnd(error);
  port.operations = closed ? kClosedLineOperations : kFailedLineOperations;
  errno = error;
  return Fail(port, closed ? kStatusConnectFailure : kStatusGeneralError);
}

// Hands the socket what it takes of the bytes waiting for it; the rest waits for the next
// call. A peer that leaves more than the output queue and the answers it asked for unread
// is taken for a failed line, so that it cannot make the link hold without limit.
int SendUnsent(CommPort& port) {
  OutputQueue& unsent = Session(port).unsent;
  while (!unsent.empty()) {
    const std::span<const std::uint8_t> waiting = unsent.Waiting();
    const ssize_t sent = System().send(port.device->fd, waiting.data(), waiting.size(), kSendFlags);
    if (sent > 0) {
      unsent.Taken(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent == 0 || errno == EAGAIN || errno == EWOULDBLOCK) break;
    return LineFailed(port, errno);
  }
  if (unsent.size() > port.device->output_queue_size + kUnsentAllowance)
    return LineFailed(port, ENOBUFS);
  return kStatusOk;
}

// The bytes of the chassis line are the connection's bytes.
struct RawTcp {
  static std::size_t TakeData(CommPortDevice&, std::span<const std::uint8_t> raw,
                              std::uint8_t* data) {
    if (!raw.empty()) std::memcpy(data, raw.data(), raw.size());
    return raw.size();
  }
  static void PutData(NetworkSession& session, std::span<const std::uint8_t> data) {
    TelnetBytes& tail = session.unsent.Tail();
    tail.insert(tail.end(), data.begin(), data.end());
  }
  // The far end's port keeps its own configuration.
  static int Start(CommPort&, Clock::time_point) { return kStatusOk; }
  static int SetFarLine(CommPort&, const LineParameters&) { return kStatusOk; }
};

// Telnet with the COM Port Control option: the protocol is taken out and answered, and
// the far end's line is set through the option.
struct Rfc2217 {
  static std::size_t TakeData(CommPortDevice& device, std::span<const std::uint8_t> raw,
                              std::uint8_t* data) {
    TelnetStream& telnet = device.network.telnet;
    const std::size_t count = telnet.Receive(raw, data, device.network.unsent.Tail());
    const std::uint8_t reported = telnet.line_errors();
    for (const LineStateBit& bit : kLineStateBits)
      if ((reported & bit.reported) != 0) device.line_errors |= bit.error;
    return count;
  }
  static void PutData(NetworkSession& session, std::span<const std::uint8_t> data) {
    TelnetStream::AppendData(data, session.unsent.Tail());
  }
  static int Start(CommPort& port, Clock::time_point deadline);
  static int SetFarLine(CommPort& port, const LineParameters& line);
};

// One receive of whatever has arrived, through the protocol; -8 when nothing, or nothing
// but protocol, came.
template <class Protocol>
int FillInput(CommPort& port) {
  CommPortDevice& device = *port.device;
  const std::span<std::uint8_t> room = device.input.Room();
  // Held bytes wait for their reader; a receive into no room would read as a close.
  if (room.empty()) return kStatusOk;
  std::array<std::uint8_t, InputBuffer::kCapacity> raw;
  ssize_t got = 0;
  do {
    got = System().recv(device.fd, raw.data(), std::min(room.size(), raw.size()), MSG_DONTWAIT);
  } while (got < 0 && errno == EINTR);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kStatusBufferEmpty;
  if (got == 0) return LineFailed(port, ECONNRESET);  // the far end has closed the line
  if (got < 0) return LineFailed(port, errno);
  // A server that sends an answer in pieces without TCP_NODELAY holds each piece back
  // until the one before is acknowledged; the kernel's delayed acknowledgement would
  // add up to 40 ms to every answer. The setting lasts until the next receive only.
  const int quick = 1;
  System().setsockopt(device.fd, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
  const std::size_t data =
      Protocol::TakeData(device, std::span(raw.data(), static_cast<std::size_t>(got)), room.data());
  if (const int status = SendUnsent(port); status != kStatusOk) return status;
  device.input.Added(data);
  return data > 0 ? kStatusOk : kStatusBufferEmpty;
}

// Takes in what comes until done() or the deadline. Data that comes before the line is
// set up is stale, as at the open, and is dropped.
template <class Protocol, typename Done>
int ReceiveUntil(CommPort& port, Clock::time_point deadline, Done done) {
  while (!done()) {
    const int left = MillisecondsUntil(deadline);
    if (left == 0) return kStatusOk;
    if (!AwaitInput(port.device->fd, left)) continue;
    const int status = FillInput<Protocol>(port);
    if (status != kStatusOk && status != kStatusBufferEmpty) return status;
    port.device->input.Clear();
  }
  return kStatusOk;
}

std::uint8_t ParityCodeOf(char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const ParityCode& parity : kParityCodes)
    if (parity.letter == upper) return parity.code;
  return 0;  // not reached: the letter has been checked
}

int Rfc2217::SetFarLine(CommPort& port, const LineParameters& line) {
  const auto baud = static_cast<std::uint32_t>(line.baud);
  const std::uint8_t baud_bytes[] = {static_cast<std::uint8_t>(baud >> 24),
                                     static_cast<std::uint8_t>(baud >> 16),
                                     static_cast<std::uint8_t>(baud >> 8),
                                     static_cast<std::uint8_t>(baud)};
  const std::uint8_t data_size[] = {static_cast<std::uint8_t>(line.data_bits)};
  const std::uint8_t parity[] = {ParityCodeOf(line.parity)};
  const std::uint8_t stop_size[] = {static_cast<std::uint8_t>(line.stop_bits)};
  const std::uint8_t control[] = {kNoFlowControl};
  const std::span<const std::uint8_t> values[] = {baud_bytes, data_size, parity, stop_size,
                                                  control};
  NetworkSession& session = Session(port);
  for (std::size_t i = 0; i < kLineSettingCommands.size(); ++i)
    session.telnet.AppendComPortCommand(kLineSettingCommands[i], values[i], session.unsent.Tail());
  if (const int status = SendUnsent(port); status != kStatusOk) return status;
  const auto all_answered = [&session] {
    return std::ranges::all_of(kLineSettingCommands, [&session](ComPortCommand command) {
      return session.telnet.Answered(command);
    });
  };
  if (const int status =
          ReceiveUntil<Rfc2217>(port, Clock::now() + kNetworkWaitLimit, all_answered);
      status != kStatusOk)
    return status;
  if (!all_answered()) {
    errno = EPROTO;
    return kStatusNotSetup;
  }
  const FarLineSettings asked{baud, data_size[0], parity[0], stop_size[0], control[0]};
  const FarLineSettings confirmed{
      session.telnet.Answer(ComPortCommand::kSetBaudRate),
      session.telnet.Answer(ComPortCommand::kSetDataSize),
      session.telnet.Answer(ComPortCommand::kSetParity),
      session.telnet.Answer(ComPortCommand::kSetStopSize),
      session.telnet.Answer(ComPortCommand::kSetControl)};
  // A far line at another rate or framing garbles every frame: better no line than that.
  session.far_end_report = DescribeFarLineMismatch(asked, confirmed);
  if (session.far_end_report.empty()) return kStatusOk;
  errno = EPROTO;
  return kStatusNotSetup;
}

int Rfc2217::Start(CommPort& port, Clock::time_point deadline) {
  TelnetStream& telnet = Session(port).telnet;
  telnet.Start(Session(port).unsent.Tail());
  if (const int status = SendUnsent(port); status != kStatusOk) return status;
  const int status = ReceiveUntil<Rfc2217>(
      port, deadline, [&telnet] { return telnet.com_port() != TelnetStream::ComPort::kAsked; });
  if (status != kStatusOk) return status;
  if (telnet.com_port() == TelnetStream::ComPort::kAccepted) return kStatusOk;
  errno = EPROTONOSUPPORT;
  return kStatusNotSetup;
}

// The socket is waited on for every segment, with one poll for the time that is left:
// a far end that sends a byte per segment (ser2net without its character delay) waits
// for each one's acknowledgement (Nagle), which a reader asleep for more bytes, or behind
// a receive minimum, would hold back by the kernel's delayed acknowledgement.
template <class Protocol>
constexpr WaitingDevice kSocketWait{&FillInput<Protocol>, nullptr};

// Requests still waiting for the socket go out before the line is waited on.
template <class Protocol>
int ReadByte(CommPort& port) {
  if (port.device->input.empty())
    if (const int status = SendUnsent(port); status != kStatusOk) return status;
  return ReadBufferedByte<kSocketWait<Protocol>>(port);
}

int SocketCount(CommPort& port, unsigned long request, std::size_t& count) {
  int bytes = 0;
  if (System().ioctl(port.device->fd, request, &bytes) != 0) return Fail(port, MapSystemError());
  count = static_cast<std::size_t>(std::max(bytes, 0));
  return kStatusOk;
}

int ReceiveCount(CommPort& port) {
  std::size_t waiting = 0;
  if (const int status = SocketCount(port, FIONREAD, waiting); status != kStatusOk) return status;
  return static_cast<int>(port.device->input.size() + waiting);
}

// The output queue is the socket's unsent bytes and those it has not taken yet, so
// that the room left means what it means on a serial device.
template <class Protocol>
int WriteBlock(CommPort& port, const std::uint8_t* bytes, std::size_t count) {
  port.transfer_count = 0;
  if (const int status = SendUnsent(port); status != kStatusOk) return status;
  std::size_t in_socket = 0;
  if (const int status = SocketCount(port, SIOCOUTQ, in_socket); status != kStatusOk)
    return status;
  NetworkSession& session = Session(port);
  const std::size_t queued = in_socket + session.unsent.size();
  const std::size_t queue_size = port.device->output_queue_size;
  const std::size_t taken = std::min(count, queue_size > queued ? queue_size - queued : 0);
  Protocol::PutData(session, std::span(bytes, taken));
  if (const int status = SendUnsent(port); status != kStatusOk) return status;
  port.transfer_count = taken;
  RequestWritten(port.device->wait, queued, taken);
  if (taken >= count) return kStatusOk;
  return Fail(port, kStatusBufferFull);
}

template <class Protocol>
int SetLineParameters(CommPort& port, long baud, char parity, int data_bits, int stop_bits) {
  CommPortDevice& device = *port.device;
  const LineParameters line{baud, parity, data_bits, stop_bits};
  termios settings = device.line_settings;
  port.status = ComposeLineSettings(settings, line);
  if (port.status != kStatusOk) return port.status;
  device.line_settings = settings;
  device.line_rate = baud;
  device.wait.character = CharacterTime(baud, parity, data_bits, stop_bits);
  return Fail(port, Protocol::SetFarLine(port, line));
}

// What the socket takes now still goes; the close does not wait for the rest.
int CloseNetworkLine(CommPort& port) {
  SendUnsent(port);
  return CloseSocket(port);
}

template <class Protocol>
constexpr CommOperations WithNetworkLine(CommOperations operations) {
  operations.ReadByte = &ReadByte<Protocol>;
  operations.ClosePort = &CloseNetworkLine;
  operations.SetLineParameters = &SetLineParameters<Protocol>;
  operations.ReceiveCount = &ReceiveCount;
  operations.WriteBlock = &WriteBlock<Protocol>;
  operations.ReadBlock = &ReadBufferedBlock<&FillInput<Protocol>>;
  return operations;
}

template <class Protocol>
int OpenLine(CommPort& port, const std::string& name) {
  const ParsedNetworkName parsed = ParseNetworkName(name);
  if (!parsed.address) {
    errno = EINVAL;
    return Fail(port, kStatusDeviceNotPresent);
  }
  const Clock::time_point deadline = Clock::now() + kNetworkWaitLimit;
  int fd = -1;
  if (const int status = ConnectNetworkLine(*parsed.address, deadline, fd); status != kStatusOk)
    return Fail(port, status);
  port.device->fd = fd;
  port.status = Protocol::Start(port, deadline);
  if (port.status != kStatusOk) {
    const int error = errno;
    System().close(fd);
    port.device->fd = -1;
    // A line that failed during the agreement was given the failed line's operations; a
    // port whose open failed keeps the default ones.
    port.operations = kDefaultOperations;
    errno = error;
  }
  return port.status;
}

}  // namespace

constinit const CommOperations kRawTcpLineOperations = WithNetworkLine<RawTcp>(kDefaultOperations);
constinit const CommOperations kRfc2217LineOperations =
    WithNetworkLine<Rfc2217>(kDefaultOperations);

int OpenRawTcpLine(CommPort& port, const std::string& name) { return OpenLine<RawTcp>(port, name); }

int OpenRfc2217Line(CommPort& port, const std::string& name) {
  return OpenLine<Rfc2217>(port, name);
}

}  // namespace qrv500::link
