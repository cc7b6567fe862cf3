// The link on a network line: ser2net on the loopback in front of the simulated chassis,
// raw and with RFC 2217, and peers that fail in the ways a lab's network does.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "qrv500wcom.h"
#include "qrv52xw.h"
#include "scripted_telnet_server.h"
#include "ser2net_process.h"
#include "simulated_chassis.h"
#include "test_frames.h"

namespace qrv500::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kType521 = 12;

// Has to run before the link is initialized, which is when the name takes effect; the 1 replaces a
// name left by an earlier test.
void NameCom1(const std::string& name) { setenv("QRV500_COM1", name.c_str(), 1); }

// Polls the link for one frame; its bytes without the CRC, or nothing on a failure or
// after two seconds.
std::optional<Bytes> ReceiveFrame() {
  std::array<unsigned char, 100> buffer{};
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  // A result of 0 means that no whole frame has come yet, so the loop asks again until the
  // deadline.
  while (Clock::now() < deadline) {
    const int r = GetQRV500Communication(buffer.data());
    // Byte 5 holds the number of data bytes behind the six-byte header: an answer with a four-byte
    // word gives 6 + 4 = 10 bytes.
    if (r == 1) return Bytes(buffer.begin(), buffer.begin() + 6 + buffer[5]);
    if (r < 0) return std::nullopt;
  }
  return std::nullopt;
}

// Makes an expected frame comparable with what ReceiveFrame returns. The frame must hold at least
// the two CRC bytes, or the new size would wrap around.
Bytes WithoutCrc(Bytes frame) {
  frame.resize(frame.size() - 2);
  return frame;
}

struct ModeCase {
  const char* name;
  Ser2netMode mode;
};

// GoogleTest finds this by argument lookup, and PrintToStringParamName builds the test names from
// it, so the case names must stay plain letters, digits or underscores.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

const ModeCase kModes[] = {{"Raw", Ser2netMode::kRaw}, {"Rfc2217", Ser2netMode::kRfc2217}};

// Runs each test over both modes, with the link talking to ser2net and ser2net to the simulated
// chassis. The members are built before SetUp, so the server's line name exists when COM1 is set,
// and TearDown closes the link while the server object still exists.
class NetworkLine : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override {
    NameCom1(ser2net_.LineName());
    ASSERT_EQ(InitializeQRV500Communication(0), 0);
  }
  void TearDown() override { TerminateQRV500Communication(); }

  // Declared before the server, which needs its device path; destruction in reverse order ends the
  // server first.
  SimulatedChassis chassis_{"0:0=521", sim::Options{}};
  Ser2netProcess ser2net_{chassis_.DevicePath(), GetParam().mode};
};

// 255 is the Telnet escape and 155 the start byte: both must cross unchanged both ways.
TEST_P(NetworkLine, FramesWithBytes255And155CrossIntact) {
  // Sent low byte first, so these bytes are the register value 0xFFFF9BFF checked below.
  const Bytes word{0xFF, 0x9B, 0xFF, 0xFF};
  ASSERT_EQ(SendQRV500Command(0, 0, kType521, 36, 4, word.data()), 0);
  EXPECT_EQ(ReceiveFrame(), WithoutCrc(Answer(Frame(0, 0, kType521, 36, word))));
  // Command 52 carries no data and its answer returns the word that command 36 stored, which takes
  // the same bytes through the other direction.
  ASSERT_EQ(SendQRV500Command(0, 0, kType521, 52, 0, nullptr), 0);
  EXPECT_EQ(ReceiveFrame(), WithoutCrc(Answer(Frame(0, 0, kType521, 52), word)));
  chassis_.With([](sim::Chassis& c) { EXPECT_EQ(c.ModuleAt(0, 0)->Register(36), 0xFFFF9BFFu); });
}

TEST_P(NetworkLine, DriversProgramAndReadThroughIt) {
  ASSERT_EQ(Program52xPacerClock(0, 0, kType521, 123), 0);
  int value = 0;
  ASSERT_EQ(Get52xPacerClock(0, 0, kType521, &value), 0);
  EXPECT_EQ(value, 123);
}

// A line that goes away gives failures at once, never a wait for the answer time-out.
TEST_P(NetworkLine, StoppedServerGivesFailuresAtOnce) {
  // A command that succeeds first shows that the line worked, so the failures below come from the
  // stop.
  ASSERT_EQ(Program52xPacerClock(0, 0, kType521, 1), 0);
  ser2net_.Stop();
  const auto start = Clock::now();
  const int status = Program52xPacerClock(0, 0, kType521, 2);
  EXPECT_LT(status, 0);
  // -43 is the answer time-out, which would mean that the driver waited instead of seeing the lost
  // line.
  EXPECT_NE(status, -43);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  std::array<unsigned char, 100> buffer{};
  for (int call = 0; call < 100; ++call) ASSERT_LT(GetQRV500Communication(buffer.data()), 0);
  EXPECT_LT(SendQRV500Command(0, 0, kType521, 45, 0, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, NetworkLine, ::testing::ValuesIn(kModes),
                         ::testing::PrintToStringParamName());

TEST(NetworkLineOpen, LinesThatAreNotThereAreNoSuchDevice) {
  const std::string refused = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
  // The names cover a port that refuses connections, hosts under the reserved domain "invalid",
  // which never resolve, and names that do not parse. They share one status, -14.
  const std::string names[] = {
      "tcp://" + refused,
      "rfc2217://" + refused,
      "tcp://no-such-chassis-line.invalid:4001",
      "rfc2217://no-such-chassis-line.invalid:4001",
      "tcp://",
      "tcp://127.0.0.1",
      "tcp://:4001",
      "rfc2217://[::1]4001",
  };
  std::array<unsigned char, 100> buffer{};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    NameCom1(name);
    EXPECT_EQ(InitializeQRV500Communication(0), -14);
    // After a failed open, reads give -24 and closing still succeeds, so the next name starts from
    // a closed link.
    EXPECT_EQ(GetQRV500Communication(buffer.data()), -24);
    EXPECT_EQ(TerminateQRV500Communication(), 0);
  }
}

constexpr std::uint8_t kIac = kTelnetIac, kSb = kTelnetSb, kSe = kTelnetSe, kDo = kTelnetDo,
                       kDont = kTelnetDont, kComPort = kTelnetComPort;

TEST(NetworkLineRfc2217, SetsTheFarLineTo9600EightNoneOneWithoutFlowControl) {
  ScriptedTelnetServer server({kIac, kDo, kComPort}, LineSettingTrigger(), LineSettingAnswers());
  NameCom1(server.LineName());
  ASSERT_EQ(InitializeQRV500Communication(0), 0);
  EXPECT_EQ(TerminateQRV500Communication(), 0);
  const Bytes received = server.Received();
  // The baud rate travels as four bytes, high byte first: 0x2580 is 9600. The others are 8 data
  // bits, then 1 for no parity, 1 for one stop bit and 1 for no flow control.
  const Bytes expected_settings[] = {
      {kIac, kSb, kComPort, 1, 0, 0, 0x25, 0x80, kIac, kSe}, {kIac, kSb, kComPort, 2, 8, kIac, kSe},
      {kIac, kSb, kComPort, 3, 1, kIac, kSe},                 {kIac, kSb, kComPort, 4, 1, kIac, kSe},
      {kIac, kSb, kComPort, 5, 1, kIac, kSe}};
  // Searches the whole stream, since option negotiation may surround the settings; their order is
  // not checked.
  for (const Bytes& setting : expected_settings)
    EXPECT_NE(std::search(received.begin(), received.end(), setting.begin(), setting.end()),
              received.end())
        << Hex(setting);
}

// The report says what the far end set, straight after the open; a good open clears it,
// and a buffer too small still gets a terminated text and the whole length.
TEST(NetworkLineRfc2217, AnOpenThatTheFarEndSetOtherwiseIsReported) {
  const std::string report = "the far end set its line to 300 baud instead of 9600 baud";
  // Starts with text so that the empty report after the good open proves that the buffer was
  // written.
  char text[128] = "stale";
  {
    ScriptedTelnetServer server({kIac, kDo, kComPort}, LineSettingTrigger(),
                                LineSettingAnswers({.baud = 300}));
    NameCom1(server.LineName());
    EXPECT_EQ(InitializeQRV500Communication(0), -6);
    EXPECT_EQ(GetQRV500OpenReport(text, sizeof text), static_cast<int>(report.size()));
    EXPECT_EQ(std::string(text), report);
    char small[8];
    EXPECT_EQ(GetQRV500OpenReport(small, sizeof small), static_cast<int>(report.size()));
    // Eight bytes hold seven characters and the terminating zero, while the return value stays the
    // full length.
    EXPECT_EQ(std::string(small), report.substr(0, 7));
    // A null buffer of size 0 asks for the length alone; null with a size above 0 is a bad
    // argument, -4.
    EXPECT_EQ(GetQRV500OpenReport(nullptr, 0), static_cast<int>(report.size()));
    EXPECT_EQ(GetQRV500OpenReport(nullptr, 4), -4);
    EXPECT_EQ(TerminateQRV500Communication(), 0);
  }
  ScriptedTelnetServer server({kIac, kDo, kComPort}, LineSettingTrigger(), LineSettingAnswers());
  NameCom1(server.LineName());
  ASSERT_EQ(InitializeQRV500Communication(0), 0);
  EXPECT_EQ(GetQRV500OpenReport(text, sizeof text), 0);
  EXPECT_EQ(std::string(text), "");
  EXPECT_EQ(TerminateQRV500Communication(), 0);
}

// The system's reason is the one of the step that failed, whatever the open did after it.
TEST(NetworkLineRfc2217, AServerWithoutComPortControlIsNotSetUp) {
  struct Case {
    const char* name;
    Bytes answer;
    int reason;
  };
  // A refusal with DONT and complete silence both mean that the option is not supported; a far end
  // that agrees with DO but confirms no setting breaks the protocol instead.
  const Case cases[] = {
      {"RefusesTheOption", {kIac, kDont, kComPort}, EPROTONOSUPPORT},
      {"AcceptsButNeverSetsTheLine", {kIac, kDo, kComPort}, EPROTO},
      {"NoTelnetAtAll", {}, EPROTONOSUPPORT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTelnetServer server(c.answer);
    NameCom1(server.LineName());
    const auto start = Clock::now();
    // Cleared so that the reason checked below cannot be left over from the previous case.
    errno = 0;
    EXPECT_EQ(InitializeQRV500Communication(0), -6);
    EXPECT_EQ(errno, c.reason) << std::strerror(errno);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(4500));
    EXPECT_EQ(TerminateQRV500Communication(), 0);
  }
}

}  // namespace
}  // namespace qrv500::test
