// Device names that are network lines: tcp://HOST:PORT (the raw TCP port of a terminal
// server or ser2net) and rfc2217://HOST:PORT (Telnet with the COM Port Control option).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qrv500::link {

enum class LineProtocol { kRawTcp, kRfc2217 };

struct NetworkAddress {
  LineProtocol protocol;
  std::string host;  // a name or a numeric address; an IPv6 address without its brackets
  std::string port;  // a number or a service name
};

// True when name starts with one of the network schemes; anything else is a local device.
bool IsNetworkLine(std::string_view name);

// The parts of a network line's name; nothing when it is not one or has no host or port
// (an IPv6 address goes in brackets: tcp://[::1]:4001).
std::optional<NetworkAddress> ParseNetworkAddress(std::string_view name);

}  // namespace qrv500::link
