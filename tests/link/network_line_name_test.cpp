/*
 * Checks the parser that turns a network line name into a protocol, a host and a numeric port, or
 * else into the rule the name breaks. A parse gives either an address with the fault kNone or no
 * address and a specific fault, and that fault selects a text for the user.
 */
#include "network_line_name.h"

#include <gtest/gtest.h>

namespace qrv500::link {
namespace {

TEST(LinkNetworkLineName, SchemesNameNetworkLinesEverythingElseIsADevice) {
  struct Case {
    const char* name;
    bool network;
  };
  const Case cases[] = {
      {"tcp://10.0.0.5:4001", true}, {"rfc2217://lab:2001", true}, {"tcp://", true},
      {"/dev/ttyUSB0", false},       {"TCP://host:1", true},        {"telnet://host:23", false},
      {"", false},                   {"Rfc2217://lab:1", true},     {"tcpx://host:1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsNetworkLine(c.name), c.network);
  }
}

TEST(LinkNetworkLineName, ParsesHostAndPort) {
  struct Case {
    const char* name;
    LineProtocol protocol;
    const char* host;
    std::uint16_t port;
  };
  // Ports 1 and 65535 are the ends of the accepted range. A leading zero does not make the number
  // octal, so "04001" is 4001, and the host keeps its case although the scheme ignores it.
  const Case cases[] = {
      {"tcp://127.0.0.1:4001", LineProtocol::kRawTcp, "127.0.0.1", 4001},
      {"rfc2217://ts-lab3.example:2005", LineProtocol::kRfc2217, "ts-lab3.example", 2005},
      {"tcp://[::1]:7000", LineProtocol::kRawTcp, "::1", 7000},
      {"rfc2217://[fe80::1%eth0]:23", LineProtocol::kRfc2217, "fe80::1%eth0", 23},
      {"tcp://chassis:1", LineProtocol::kRawTcp, "chassis", 1},
      {"tcp://chassis:65535", LineProtocol::kRawTcp, "chassis", 65535},
      {"tcp://chassis:04001", LineProtocol::kRawTcp, "chassis", 4001},
      {"TCP://Chassis:4001", LineProtocol::kRawTcp, "Chassis", 4001},
      {"RFC2217://lab:2001", LineProtocol::kRfc2217, "lab", 2001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedNetworkName parsed = ParseNetworkName(c.name);
    // Must stop the test here on a failure, because the lines below dereference the address.
    ASSERT_TRUE(parsed.address.has_value());
    EXPECT_EQ(parsed.fault, NetworkNameFault::kNone);
    EXPECT_EQ(parsed.address->protocol, c.protocol);
    EXPECT_EQ(parsed.address->host, c.host);
    EXPECT_EQ(parsed.address->port, c.port);
  }
}

// A port is never reduced to 16 bits, and no name is taken for a service.
TEST(LinkNetworkLineName, NamesTheRuleABadNameBreaks) {
  struct Case {
    const char* name;
    NetworkNameFault fault;
  };
  // 18446744073709551617 is 2^64 + 1 and would wrap to the valid port 1 in 64-bit arithmetic.
  // Signs, spaces and trailing text are port faults too, so "4001/x" gives kPortRange while a
  // slash in the host, as in "a/b", gives kForm. A missing port is kNoPort, not a range fault.
  const Case cases[] = {
      {"tcp://127.0.0.1:99999", NetworkNameFault::kPortRange},
      {"tcp://127.0.0.1:65536", NetworkNameFault::kPortRange},
      {"tcp://127.0.0.1:0", NetworkNameFault::kPortRange},
      {"tcp://127.0.0.1:-1", NetworkNameFault::kPortRange},
      {"tcp://127.0.0.1:+80", NetworkNameFault::kPortRange},
      {"tcp://127.0.0.1: 80", NetworkNameFault::kPortRange},
      {"tcp://127.0.0.1:18446744073709551617", NetworkNameFault::kPortRange},
      {"tcp://chassis:telnet", NetworkNameFault::kPortRange},
      {"tcp://host:4001/x", NetworkNameFault::kPortRange},
      {"tcp://127.0.0.1", NetworkNameFault::kNoPort},
      {"tcp://host:", NetworkNameFault::kNoPort},
      {"rfc2217://[::1]", NetworkNameFault::kNoPort},
      {"tcp://", NetworkNameFault::kNoHost},
      {"tcp://:4001", NetworkNameFault::kNoHost},
      {"tcp://[]:4001", NetworkNameFault::kNoHost},
      {"tcp://chas\x1bsis:4001", NetworkNameFault::kControlInHost},
      {"tcp://chassis\n:4001", NetworkNameFault::kControlInHost},
      {"tcp://[::1\x7f]:4001", NetworkNameFault::kControlInHost},
      {"tcp://::1:4001", NetworkNameFault::kForm},
      {"tcp://[::1]4001", NetworkNameFault::kForm},
      {"tcp://[::1", NetworkNameFault::kForm},
      {"tcp://a/b:4001", NetworkNameFault::kForm},
      {"/dev/ttyS0", NetworkNameFault::kForm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedNetworkName parsed = ParseNetworkName(c.name);
    EXPECT_FALSE(parsed.address.has_value());
    EXPECT_EQ(parsed.fault, c.fault);
    // A fault without a text would leave the user with no explanation of the refusal.
    EXPECT_FALSE(NetworkNameRuleText(c.fault).empty());
  }
}

}  // namespace
}  // namespace qrv500::link
