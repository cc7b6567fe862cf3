// Device names that are network lines: tcp://HOST:PORT (the raw TCP port of a terminal
// server or ser2net) and rfc2217://HOST:PORT (Telnet with the COM Port Control option),
// an IPv6 address in brackets (tcp://[::1]:4001). The link opens them by these rules, and
// the programs use the same rules to tell a user what is wrong with a name.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qrv500::link {

enum class LineProtocol { kRawTcp, kRfc2217 };

struct NetworkAddress {
  LineProtocol protocol;
  std::string host;    // a name or a numeric address; an IPv6 address without its brackets
  std::uint16_t port;  // 1 to 65535
};

// The rule a network line's name breaks.
enum class NetworkNameFault { kNone, kForm, kNoHost, kNoPort, kPortRange, kControlInHost };

struct NetworkNameRule {
  NetworkNameFault fault;
  std::string_view text;
};

inline constexpr std::array kNetworkNameRules{
    NetworkNameRule{NetworkNameFault::kForm,
                    "a network line is tcp://HOST:PORT or rfc2217://HOST:PORT, an IPv6 address "
                    "in brackets (tcp://[::1]:4001)"},
    NetworkNameRule{NetworkNameFault::kNoHost, "a network line names its host: tcp://HOST:PORT"},
    NetworkNameRule{NetworkNameFault::kNoPort,
                    "a network line names its port after the host: tcp://HOST:PORT"},
    NetworkNameRule{NetworkNameFault::kPortRange,
                    "the port of a network line is a number from 1 to 65535"},
    NetworkNameRule{NetworkNameFault::kControlInHost,
                    "the host of a network line has no control characters"},
};

// The words of a rule; empty for kNone.
inline std::string_view NetworkNameRuleText(NetworkNameFault fault) {
  for (const NetworkNameRule& rule : kNetworkNameRules)
    if (rule.fault == fault) return rule.text;
  return {};
}

struct NetworkScheme {
  std::string_view prefix;
  LineProtocol protocol;
};

inline constexpr std::array kNetworkSchemes{
    NetworkScheme{"tcp://", LineProtocol::kRawTcp},
    NetworkScheme{"rfc2217://", LineProtocol::kRfc2217},
};

// A scheme is case-insensitive, as in a URL: TCP:// is tcp://.
inline bool StartsWithScheme(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() &&
         std::ranges::equal(name.substr(0, prefix.size()), prefix, [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
         });
}

// The protocol of a network line's name; nothing for a local device.
inline std::optional<LineProtocol> NetworkLineProtocol(std::string_view name) {
  for (const NetworkScheme& scheme : kNetworkSchemes)
    if (StartsWithScheme(name, scheme.prefix)) return scheme.protocol;
  return std::nullopt;
}

inline bool IsNetworkLine(std::string_view name) { return NetworkLineProtocol(name).has_value(); }

struct ParsedNetworkName {
  std::optional<NetworkAddress> address;  // present when fault is kNone
  NetworkNameFault fault = NetworkNameFault::kNone;
};

namespace network_name_detail {

inline bool HasControlCharacter(std::string_view text) {
  return std::ranges::any_of(text, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// Decimal digits only: no sign, no spaces, no service names.
inline std::optional<std::uint16_t> PortNumber(std::string_view text) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace network_name_detail

// The parts of a network line's name, or the rule it breaks (kForm for a local device).
inline ParsedNetworkName ParseNetworkName(std::string_view name) {
  using network_name_detail::HasControlCharacter;
  using network_name_detail::PortNumber;
  const std::optional<LineProtocol> protocol = NetworkLineProtocol(name);
  if (!protocol) return {std::nullopt, NetworkNameFault::kForm};
  std::string_view rest = name.substr(name.find("://") + 3);
  std::string_view host;
  std::string_view port;
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return {std::nullopt, NetworkNameFault::kForm};
    host = rest.substr(1, close - 1);
    rest = rest.substr(close + 1);
    if (rest.empty()) return {std::nullopt, NetworkNameFault::kNoPort};
    if (!rest.starts_with(':')) return {std::nullopt, NetworkNameFault::kForm};
    port = rest.substr(1);
  } else {
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) {
      host = rest;
    } else {
      if (rest.find(':', colon + 1) != std::string_view::npos)
        return {std::nullopt, NetworkNameFault::kForm};  // an IPv6 address without brackets
      host = rest.substr(0, colon);
      port = rest.substr(colon + 1);
    }
  }
  if (HasControlCharacter(host)) return {std::nullopt, NetworkNameFault::kControlInHost};
  if (host.empty()) return {std::nullopt, NetworkNameFault::kNoHost};
  if (host.find_first_of("/[]") != std::string_view::npos)
    return {std::nullopt, NetworkNameFault::kForm};
  if (port.empty()) return {std::nullopt, NetworkNameFault::kNoPort};
  const std::optional<std::uint16_t> number = PortNumber(port);
  if (!number) return {std::nullopt, NetworkNameFault::kPortRange};
  return {NetworkAddress{*protocol, std::string(host), *number}, NetworkNameFault::kNone};
}

}  // namespace qrv500::link
