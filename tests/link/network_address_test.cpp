/*
 * Checks how a line name is told apart from a device path and split into protocol, host and port,
 * with the port kept as text.
 */
#include "network_address.h"

#include <gtest/gtest.h>

namespace qrv500::link {
namespace {

TEST(LinkNetworkAddress, SchemesNameNetworkLinesEverythingElseIsADevice) {
  struct Case {
    const char* name;
    bool network;
  };
  const Case cases[] = {
      {"tcp://10.0.0.5:4001", true}, {"rfc2217://lab:2001", true}, {"tcp://", true},
      {"/dev/ttyUSB0", false},       {"TCP://host:1", false},       {"telnet://host:23", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsNetworkLine(c.name), c.network);
  }
}

TEST(LinkNetworkAddress, ParsesHostAndPort) {
  struct Case {
    const char* name;
    LineProtocol protocol;
    const char* host;
    const char* port;
  };
  // Brackets let a host contain colons and are stripped from the result: "[::1]:7000" gives host
  // "::1" and port "7000". A service name such as "telnet" passes through unresolved.
  const Case cases[] = {
      {"tcp://127.0.0.1:4001", LineProtocol::kRawTcp, "127.0.0.1", "4001"},
      {"rfc2217://ts-lab3.example:2005", LineProtocol::kRfc2217, "ts-lab3.example", "2005"},
      {"tcp://[::1]:7000", LineProtocol::kRawTcp, "::1", "7000"},
      {"rfc2217://[fe80::1%eth0]:23", LineProtocol::kRfc2217, "fe80::1%eth0", "23"},
      {"tcp://chassis:telnet", LineProtocol::kRawTcp, "chassis", "telnet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<NetworkAddress> address = ParseNetworkAddress(c.name);
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->protocol, c.protocol);
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
  }
}

TEST(LinkNetworkAddress, RefusesNamesWithoutHostOrPort) {
  // An IPv6 address without brackets is refused, since its own colons cannot be told from the one
  // before the port.
  for (const char* name : {"tcp://", "tcp://host", "tcp://host:", "tcp://:4001", "tcp://::1:4001",
                           "tcp://[::1]4001", "tcp://[::1", "tcp://host:4001/x", "/dev/ttyS0"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ParseNetworkAddress(name).has_value());
  }
}

}  // namespace
}  // namespace qrv500::link
