// The RFC 2217 line's port operations against Telnet servers played by the test.
#include <poll.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "comm_port.h"
#include "comm_port_device.h"
#include "faulty_system.h"
#include "open_port.h"
#include "scripted_telnet_server.h"
#include "test_frames.h"

namespace qrv500::test {
namespace {

constexpr std::uint8_t kIac = kTelnetIac, kSb = kTelnetSb, kSe = kTelnetSe, kDo = kTelnetDo,
                       kDont = kTelnetDont, kWill = 251, kWont = 252, kComPort = kTelnetComPort;

bool Contains(const Bytes& bytes, const Bytes& part) {
  return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// The next byte the line gives within a second, or its status.
int ReadByteWithin(OpenPort& port) {
  int byte = -8;
  for (int wait = 0; wait < 100 && byte == -8; ++wait) byte = port.ops().ReadByte(*port);
  return byte;
}

class LinkRfc2217Line : public FaultySystem {
 protected:
  void TearDown() override {
    unsetenv("QRV500_COM1");
    FaultySystem::TearDown();
  }
  static void Name(const ScriptedTelnetServer& server) {
    setenv("QRV500_COM1", server.LineName().c_str(), 1);
  }
};

struct LineSettingsCase {
  const char* name;
  char parity;
  int data_bits;
  int stop_bits;
  std::uint8_t parity_code;
};

void PrintTo(const LineSettingsCase& c, std::ostream* os) { *os << c.name; }

class LinkRfc2217LineSettings : public LinkRfc2217Line,
                                public ::testing::WithParamInterface<LineSettingsCase> {};

// The far end gets each setting in its own sub-negotiation, parity by RFC 2217's codes.
TEST_P(LinkRfc2217LineSettings, ReachTheFarEndInItsCodes) {
  const LineSettingsCase& c = GetParam();
  const FarLine confirmed{9600, static_cast<std::uint8_t>(c.data_bits), c.parity_code,
                          static_cast<std::uint8_t>(c.stop_bits)};
  ScriptedTelnetServer server({kIac, kDo, kComPort}, LineSettingTrigger(),
                              LineSettingAnswers(confirmed));
  Name(server);
  OpenPort port(0, 9600, c.parity, c.data_bits, c.stop_bits);
  ASSERT_EQ(port->status, 0);
  ASSERT_EQ(port.Close(), 0);
  const Bytes received = server.Received();
  const Bytes settings[] = {
      {kIac, kSb, kComPort, 2, static_cast<std::uint8_t>(c.data_bits), kIac, kSe},
      {kIac, kSb, kComPort, 3, c.parity_code, kIac, kSe},
      {kIac, kSb, kComPort, 4, static_cast<std::uint8_t>(c.stop_bits), kIac, kSe},
  };
  for (const Bytes& setting : settings) EXPECT_TRUE(Contains(received, setting)) << Hex(setting);
}

INSTANTIATE_TEST_SUITE_P(Parities, LinkRfc2217LineSettings,
                         ::testing::Values(LineSettingsCase{"None", 'N', 8, 1, 1},
                                           LineSettingsCase{"Odd", 'O', 8, 1, 2},
                                           LineSettingsCase{"Even", 'E', 7, 2, 3},
                                           LineSettingsCase{"Mark", 'M', 7, 1, 4},
                                           LineSettingsCase{"Space", 'S', 8, 2, 5},
                                           LineSettingsCase{"OddInLowerCase", 'o', 8, 1, 2},
                                           LineSettingsCase{"EvenInLowerCase", 'e', 8, 1, 3}),
                         ::testing::PrintToStringParamName());

// A far end that confirms other settings than those asked for would garble every frame:
// the open fails and names what the far end set, and only what differs.
TEST_F(LinkRfc2217Line, AFarEndThatConfirmsOtherSettingsFailsTheOpen) {
  struct Case {
    const char* name;
    FarLine confirmed;
    const char* report;  // "" for a line that opens
  };
  const Case cases[] = {
      {"AsAsked", {}, ""},
      {"AnotherRate", {.baud = 300}, "the far end set its line to 300 baud instead of 9600 baud"},
      {"EvenParityAndTwoStopBits", {.parity = 3, .stop_size = 2},
       "the far end set its line to even parity and 2 stop bits instead of no parity and 1 stop bit"},
      {"SevenDataBitsAndXonXoff", {.data_size = 7, .control = 2},
       "the far end set its line to 7 data bits and XON/XOFF flow control instead of 8 data bits "
       "and no flow control"},
      {"CodesWithoutAName", {.baud = 115200, .parity = 9, .stop_size = 3},
       "the far end set its line to 115200 baud, parity code 9 and 1.5 stop bits instead of "
       "9600 baud, no parity and 1 stop bit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTelnetServer server({kIac, kDo, kComPort}, LineSettingTrigger(),
                                LineSettingAnswers(c.confirmed));
    Name(server);
    errno = 0;
    OpenPort port(0);
    const int reason = errno;
    EXPECT_EQ(port->device->network.far_end_report, c.report);
    if (*c.report == '\0') {
      EXPECT_EQ(port->status, 0);
    } else {
      EXPECT_EQ(port->status, -6);
      EXPECT_EQ(reason, EPROTO);
    }
  }
}

// Data that comes while the line is being set up is stale: it is dropped however much
// there is, and the line is set up and usable.
TEST_F(LinkRfc2217Line, DataBeforeTheSetUpAnswersIsDropped) {
  struct Case {
    const char* name;
    Bytes before_answers;
  };
  const Case cases[] = {
      {"ThreeThousandDataBytes", Bytes(3000, 0x9B)},
      {"SixtyFourKilobytesOf255", Bytes(65536, 0xFF)},
      {"AFullInputBufferExactly", Bytes(1050, 0x01)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes later = c.before_answers;
    const Bytes answers = LineSettingAnswers();
    later.insert(later.end(), answers.begin(), answers.end());
    ScriptedTelnetServer server({kIac, kDo, kComPort}, LineSettingTrigger(), later);
    Name(server);
    OpenPort port(0);
    ASSERT_EQ(port->status, 0) << std::strerror(errno);
    EXPECT_EQ(port.ops().ReceiveCount(*port), 0);
    server.Send({0x42});
    EXPECT_EQ(ReadByteWithin(port), 0x42);
  }
}

// A far end that never reads while it makes the line answer: answers to requests that
// change nothing are not owed, and real changes are held only up to a limit, past which
// the line has failed.
TEST_F(LinkRfc2217Line, AFarEndThatFloodsNegotiationAndNeverReads) {
  struct Case {
    const char* name;
    Bytes request;  // sent 2000 times, then one data byte
    bool fails;
  };
  const Case cases[] = {
      {"RequestsItIsRefused", {kIac, kDo, 99, kIac, kWill, 98}, false},
      {"DropsOfWhatIsOff", {kIac, kDont, 99, kIac, kWont, 98}, false},
      {"ToggleOfBinary", {kIac, kDont, 0, kIac, kDo, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    faults().send_blocked = false;
    ScriptedTelnetServer server({kIac, kDo, kComPort}, LineSettingTrigger(), LineSettingAnswers());
    Name(server);
    OpenPort port(0);
    ASSERT_EQ(port->status, 0);
    faults().send_blocked = true;
    Bytes flood;
    for (int i = 0; i < 2000; ++i) flood.insert(flood.end(), c.request.begin(), c.request.end());
    flood.push_back(0x42);
    server.Send(flood);
    int got = -8;
    for (int read = 0; read < 1000 && got == -8; ++read) got = port.ops().ReadByte(*port);
    if (c.fails) {
      EXPECT_EQ(got, -1);
      EXPECT_EQ(errno, ENOBUFS);
      EXPECT_EQ(port.ops().ReadByte(*port), -1);
      EXPECT_EQ(port.ops().ReceiveCount(*port), -1);
      EXPECT_EQ(port.ops().WriteBlock(*port, Bytes{1}.data(), 1), -1);
      EXPECT_EQ(port->device->network.unsent.size(), 0u);
    } else {
      EXPECT_EQ(got, 0x42);
      EXPECT_LT(port->device->network.unsent.size(), 64u);
    }
  }
}

}  // namespace
}  // namespace qrv500::test
