#include "network_connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "link_status.h"
#include "name_resolver.h"
#include "system_calls.h"

namespace qrv500::link {

namespace {

using Clock = std::chrono::steady_clock;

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

// Leaves error in errno too, for a caller that tells the user why.
int StatusOfConnectError(int error) {
  errno = error;
  if (error == ETIMEDOUT) return kStatusLineTimeout;
  if (std::ranges::find(kNoLineErrors, error) != kNoLineErrors.end())
    return kStatusDeviceNotPresent;
  return kStatusGeneralError;
}

// The errno of a connect that has been started, once it has ended (ETIMEDOUT at the
// deadline).
int AwaitConnect(int fd, Clock::time_point deadline) {
  for (;;) {
    pollfd watch{fd, POLLOUT, 0};
    const int ready = System().poll(&watch, 1, MillisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready == 0 ? ETIMEDOUT : errno;
    int error = 0;
    socklen_t size = sizeof error;
    if (System().getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
  }
}

// 0 with fd connected, or the errno of the failure.
int ConnectTo(const addrinfo& address, Clock::time_point deadline, int& fd) {
  const int s = System().socket(address.ai_family,
                                address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                address.ai_protocol);
  if (s < 0) return errno;
  int error = 0;
  if (System().connect(s, address.ai_addr, address.ai_addrlen) != 0) {
    error = errno;
    if (error == EINPROGRESS || error == EINTR) error = AwaitConnect(s, deadline);
  }
  if (error != 0) {
    System().close(s);
    return error;
  }
  for (const SocketOption& option : kSocketOptions)
    System().setsockopt(s, option.level, option.name, &option.value, sizeof option.value);
  fd = s;
  return 0;
}

}  // namespace

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

int ConnectNetworkLine(const NetworkAddress& address, Clock::time_point deadline, int& fd) {
  ResolvedAddresses found(nullptr, nullptr);
  if (const int status = ResolveHost(address, deadline, found); status != kStatusOk)
    return status;
  int error = EHOSTUNREACH;
  for (const addrinfo* each = found.get(); each != nullptr; each = each->ai_next) {
    error = ConnectTo(*each, deadline, fd);
    if (error == 0 || error == ETIMEDOUT) break;
  }
  return error == 0 ? kStatusOk : StatusOfConnectError(error);
}

}  // namespace qrv500::link
