/*
 * Splits a device name into protocol, host and port by its text alone, without asking the network.
 * SchemeOf matches the prefix, case included, and ParseNetworkAddress cuts up what follows it.
 */
#include "network_address.h"

#include <array>

namespace qrv500::link {

namespace {

struct Scheme {
  std::string_view prefix;
  LineProtocol protocol;
};

constexpr std::array kSchemes{
    Scheme{"tcp://", LineProtocol::kRawTcp},
    Scheme{"rfc2217://", LineProtocol::kRfc2217},
};

const Scheme* SchemeOf(std::string_view name) {
  for (const Scheme& scheme : kSchemes)
    if (name.starts_with(scheme.prefix)) return &scheme;
  return nullptr;
}

}  // namespace

bool IsNetworkLine(std::string_view name) { return SchemeOf(name) != nullptr; }

std::optional<NetworkAddress> ParseNetworkAddress(std::string_view name) {
  const Scheme* scheme = SchemeOf(name);
  if (scheme == nullptr) return std::nullopt;
  std::string_view rest = name.substr(scheme->prefix.size());
  std::string_view host;
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos || rest.substr(close + 1, 1) != ":") return std::nullopt;
    host = rest.substr(1, close - 1);
    rest = rest.substr(close + 2);
  } else {
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    host = rest.substr(0, colon);
    rest = rest.substr(colon + 1);
  }
  // Also refuses an IPv6 address without brackets: fe80::1:4001 splits at its first colon, which
  // leaves colons in the port.
  if (host.empty() || rest.empty() || rest.find_first_of(":/[]") != std::string_view::npos)
    return std::nullopt;
  return NetworkAddress{scheme->protocol, std::string(host), std::string(rest)};
}

}  // namespace qrv500::link
