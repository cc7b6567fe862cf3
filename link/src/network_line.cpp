#include "network_line.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/sockios.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <memory>

#include "buffered_reads.h"
#include "comm_port_device.h"
#include "default_operations.h"
#include "line_settings.h"
#include "link_status.h"
#include "map_system_error.h"
#include "system_calls.h"

namespace qrv500::link {

namespace {

using Clock = std::chrono::steady_clock;

// The chassis time-out: an open, and a setting of the far end's line, take no longer.
constexpr auto kNetworkWaitLimit = std::chrono::seconds(2);
constexpr int kSendFlags = MSG_NOSIGNAL | MSG_DONTWAIT;

// A peer that vanishes without closing is noticed after about 16 s of silence.
struct SocketOption {
  int level;
  int name;
  int value;
};
constexpr std::array kSocketOptions{
    SocketOption{IPPROTO_TCP, TCP_NODELAY, 1},   SocketOption{SOL_SOCKET, SO_KEEPALIVE, 1},
    SocketOption{IPPROTO_TCP, TCP_KEEPIDLE, 10}, SocketOption{IPPROTO_TCP, TCP_KEEPINTVL, 2},
    SocketOption{IPPROTO_TCP, TCP_KEEPCNT, 3},
};

// The failures of a connect that mean there is no such line.
constexpr std::array kNoLineErrors{ECONNREFUSED, EHOSTUNREACH, ENETUNREACH, EADDRNOTAVAIL,
                                   EAFNOSUPPORT};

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

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Leaves error in errno too, for a caller that tells the user why.
int StatusOfConnectError(int error) {
  errno = error;
  if (error == ETIMEDOUT) return kStatusLineTimeout;
  for (const int no_line : kNoLineErrors)
    if (error == no_line) return kStatusDeviceNotPresent;
  return kStatusGeneralError;
}

// 0 with fd connected, or the errno of the failure (ETIMEDOUT at the deadline).
int ConnectTo(const addrinfo& address, Clock::time_point deadline, int& fd) {
  const int s = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                         address.ai_protocol);
  if (s < 0) return errno;
  int error = 0;
  if (::connect(s, address.ai_addr, address.ai_addrlen) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      pollfd watch{s, POLLOUT, 0};
      const int ready = System().poll(&watch, 1, MillisecondsUntil(deadline));
      socklen_t size = sizeof error;
      if (ready <= 0)
        error = ETIMEDOUT;
      else if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    }
  }
  if (error != 0) {
    ::close(s);
    return error;
  }
  for (const SocketOption& option : kSocketOptions)
    ::setsockopt(s, option.level, option.name, &option.value, sizeof option.value);
  fd = s;
  return 0;
}

// Tries each address of the host in turn. Returns a status.
int Connect(const NetworkAddress& address, Clock::time_point deadline, int& fd) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found) != 0) {
    errno = ENXIO;
    return kStatusDeviceNotPresent;
  }
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, &::freeaddrinfo);
  int error = EHOSTUNREACH;
  for (const addrinfo* each = found; each != nullptr; each = each->ai_next) {
    error = ConnectTo(*each, deadline, fd);
    if (error == 0 || error == ETIMEDOUT) break;
  }
  return error == 0 ? kStatusOk : StatusOfConnectError(error);
}

NetworkSession& Session(CommPort& port) { return port.device->network; }

bool IsTelnet(CommPort& port) { return Session(port).protocol == LineProtocol::kRfc2217; }

int Fail(CommPort& port, int status) {
  port.status = status;
  return status;
}

// Hands the socket what it takes of the bytes waiting for it; the rest waits for the next
// call. Fails only when the connection has.
int SendUnsent(CommPort& port) {
  TelnetBytes& unsent = Session(port).unsent;
  while (!unsent.empty()) {
    const ssize_t sent = ::send(port.device->fd, unsent.data(), unsent.size(), kSendFlags);
    if (sent > 0) {
      unsent.erase(unsent.begin(), unsent.begin() + sent);
    } else if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
      return kStatusOk;
    } else {
      return Fail(port, kStatusGeneralError);
    }
  }
  return kStatusOk;
}

void TakeLineErrors(CommPortDevice& device) {
  const std::uint8_t reported = device.network.telnet.line_errors();
  for (const LineStateBit& bit : kLineStateBits)
    if ((reported & bit.reported) != 0) device.line_errors |= bit.error;
}

// One receive of whatever has arrived. Over RFC 2217 the Telnet protocol is taken out
// and answered; -8 when nothing, or nothing but protocol, came.
int FillInput(CommPort& port) {
  CommPortDevice& device = *port.device;
  const std::span<std::uint8_t> room = device.input.Room();
  std::array<std::uint8_t, InputBuffer::kCapacity> raw;
  std::uint8_t* target = IsTelnet(port) ? raw.data() : room.data();
  const ssize_t got = ::recv(device.fd, target, std::min(room.size(), raw.size()), MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return kStatusBufferEmpty;
  // End of stream: the far end has closed the line.
  if (got <= 0) return Fail(port, kStatusGeneralError);
  // A server that sends an answer in pieces without TCP_NODELAY holds each piece back
  // until the one before is acknowledged; the kernel's delayed acknowledgement would
  // add up to 40 ms to every answer. The setting lasts until the next receive only.
  const int quick = 1;
  ::setsockopt(device.fd, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
  std::size_t data = static_cast<std::size_t>(got);
  if (IsTelnet(port)) {
    data = device.network.telnet.Receive(std::span(raw.data(), data), room.data(),
                                         device.network.unsent);
    TakeLineErrors(device);
    if (const int status = SendUnsent(port); status != kStatusOk) return status;
  }
  device.input.Added(data);
  return data > 0 ? kStatusOk : kStatusBufferEmpty;
}

// Takes in what comes until done() or the deadline. Returns a status of the line.
template <typename Done>
int ReceiveUntil(CommPort& port, Clock::time_point deadline, Done done) {
  while (!done()) {
    const int left = MillisecondsUntil(deadline);
    if (left == 0) return kStatusOk;
    if (!AwaitInput(port.device->fd, left)) continue;
    const int status = FillInput(port);
    if (status != kStatusOk && status != kStatusBufferEmpty) return status;
  }
  return kStatusOk;
}

// Requests still waiting for the socket go out before the line is waited on.
int ReadByte(CommPort& port) {
  if (port.device->input.empty())
    if (const int status = SendUnsent(port); status != kStatusOk) return status;
  return ReadBufferedByte<&FillInput>(port);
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
  const std::span<const std::uint8_t> block(bytes, taken);
  if (IsTelnet(port))
    TelnetStream::AppendData(block, session.unsent);
  else
    session.unsent.insert(session.unsent.end(), block.begin(), block.end());
  if (const int status = SendUnsent(port); status != kStatusOk) return status;
  port.transfer_count = taken;
  if (taken >= count) return kStatusOk;
  return Fail(port, kStatusBufferFull);
}

std::uint8_t ParityCodeOf(char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const ParityCode& parity : kParityCodes)
    if (parity.letter == upper) return parity.code;
  return 0;  // not reached: the letter has been checked
}

int SetFarLine(CommPort& port, const LineParameters& line) {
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
    session.telnet.AppendComPortCommand(kLineSettingCommands[i], values[i], session.unsent);
  if (const int status = SendUnsent(port); status != kStatusOk) return status;
  const auto all_answered = [&session] {
    return std::ranges::all_of(kLineSettingCommands, [&session](ComPortCommand command) {
      return session.telnet.Answered(command);
    });
  };
  if (const int status = ReceiveUntil(port, Clock::now() + kNetworkWaitLimit, all_answered);
      status != kStatusOk)
    return status;
  if (all_answered()) return kStatusOk;
  errno = EPROTO;
  return kStatusNotSetup;
}

int SetLineParameters(CommPort& port, long baud, char parity, int data_bits, int stop_bits) {
  CommPortDevice& device = *port.device;
  const LineParameters line{baud, parity, data_bits, stop_bits};
  termios settings = device.line_settings;
  port.status = ComposeLineSettings(settings, line);
  if (port.status != kStatusOk) return port.status;
  device.line_settings = settings;
  if (IsTelnet(port)) port.status = SetFarLine(port, line);
  return port.status;
}

int CloseNetworkLine(CommPort& port) {
  SendUnsent(port);
  const int status = System().close(port.device->fd) == 0 ? kStatusOk : MapSystemError();
  ReleasePortRecord(port);
  return status;
}

int AgreeComPortOption(CommPort& port, Clock::time_point deadline) {
  TelnetStream& telnet = Session(port).telnet;
  telnet.Start(Session(port).unsent);
  if (const int status = SendUnsent(port); status != kStatusOk) return status;
  const int status = ReceiveUntil(
      port, deadline, [&telnet] { return telnet.com_port() != TelnetStream::ComPort::kAsked; });
  if (status != kStatusOk) return status;
  if (telnet.com_port() == TelnetStream::ComPort::kAccepted) return kStatusOk;
  errno = EPROTONOSUPPORT;
  return kStatusNotSetup;
}

constexpr CommOperations WithNetworkLine(CommOperations operations) {
  operations.ReadByte = &ReadByte;
  operations.ClosePort = &CloseNetworkLine;
  operations.SetLineParameters = &SetLineParameters;
  operations.ReceiveCount = &ReceiveCount;
  operations.WriteBlock = &WriteBlock;
  operations.ReadBlock = &ReadBufferedBlock<&FillInput>;
  return operations;
}

}  // namespace

constinit const CommOperations kNetworkLineOperations = WithNetworkLine(kDefaultOperations);

int OpenNetworkLine(CommPort& port, const std::string& name) {
  const std::optional<NetworkAddress> address = ParseNetworkAddress(name);
  if (!address) {
    errno = EINVAL;
    return Fail(port, kStatusDeviceNotPresent);
  }
  const Clock::time_point deadline = Clock::now() + kNetworkWaitLimit;
  CommPortDevice& device = *port.device;
  device.network.protocol = address->protocol;
  int fd = -1;
  if (const int status = Connect(*address, deadline, fd); status != kStatusOk)
    return Fail(port, status);
  device.fd = fd;
  port.status = IsTelnet(port) ? AgreeComPortOption(port, deadline) : kStatusOk;
  if (port.status != kStatusOk) {
    const int error = errno;
    System().close(fd);
    device.fd = -1;
    errno = error;
  }
  return port.status;
}

}  // namespace qrv500::link
