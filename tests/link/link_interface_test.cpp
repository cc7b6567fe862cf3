// The exports over a pty, byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <unistd.h>

#include "faulty_system.h"
#include "link_fixture.h"
#include "pty_pair.h"
#include "qrv500wcom.h"

namespace qrv500::test {
namespace {

constexpr unsigned char kUntouched = 0xEE;
using AnswerBuffer = std::array<unsigned char, 100>;

// Tests compare a whole buffer with a fresh one of these, which shows writes past the frame as
// well as writes on a failed call.
AnswerBuffer Untouched() {
  AnswerBuffer buffer;
  buffer.fill(kUntouched);
  return buffer;
}

Bytes WithoutCrc(const Bytes& frame) { return Bytes(frame.begin(), frame.end() - 2); }

// One call of GetQRV500Communication per byte of frame; the results, in order.
std::vector<int> StepThrough(std::size_t calls, AnswerBuffer& buffer) {
  std::vector<int> results;
  for (std::size_t i = 0; i < calls; ++i) results.push_back(GetQRV500Communication(buffer.data()));
  return results;
}

// Needs calls to be at least 1, as back() on an empty vector is undefined. Three calls give 0, 0,
// 1.
std::vector<int> CompletesOnLast(std::size_t calls) {
  std::vector<int> results(calls, 0);
  results.back() = 1;
  return results;
}

int Send(const Bytes& frame_data, int command = 0x05) {
  return SendQRV500Command(1, 2, 12, command, static_cast<int>(frame_data.size()),
                           frame_data.data());
}

struct SendCase {
  const char* name;
  int chassis_address, board_number, module_type, command;
  Bytes data;
  bool null_data;
  Bytes expected;
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

// LinkFixture already brings the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second base.
class LinkInterfaceSend : public LinkFixture, public ::testing::WithParamInterface<SendCase> {};

TEST_P(LinkInterfaceSend, FrameGoesOutByteForByte) {
  const SendCase& c = GetParam();
  peer().Expect(c.expected, {});
  const unsigned char* data = c.null_data ? nullptr : c.data.data();
  EXPECT_EQ(SendQRV500Command(c.chassis_address, c.board_number, c.module_type, c.command,
                              static_cast<int>(c.data.size()), data),
            0);
  EXPECT_TRUE(PollUntil([&] { return peer().Received().size() == 1; }));
}

Bytes Sequence(std::size_t size) {
  Bytes bytes(size);
  // 255 bytes run from 255 down to 1, so the longest frame also carries 155, 17 and 19 as data.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(255 - i);
  return bytes;
}

// HeaderLowBytes shows the ints cut to their low byte: 0x101 goes out as 1, and -244 as 12, since
// 256 - 244 = 12.
INSTANTIATE_TEST_SUITE_P(
    Frames, LinkInterfaceSend,
    ::testing::Values(
        SendCase{"NoDataNullPointer", 1, 2, 12, 0x05, {}, true, Frame(1, 2, 12, 0x05)},
        SendCase{"StartAndFlowControlBytes", 0, 3, 24, 0x11, {155, 17, 19, 0x0D, 0x0A}, false,
                 Frame(0, 3, 24, 0x11, {155, 17, 19, 0x0D, 0x0A})},
        SendCase{"HeaderLowBytes", 0x101, 0x2FF, -244, 0x185, {7}, false,
                 Frame(1, 0xFF, 12, 0x85, {7})},
        SendCase{"LongestData", 2, 5, 4, 0x30, Sequence(255), false,
                 Frame(2, 5, 4, 0x30, Sequence(255))}),
    ::testing::PrintToStringParamName());

using LinkInterface = LinkFixture;

TEST_F(LinkInterface, RefusedSendsPutNothingOnTheLine) {
  struct Case {
    const char* name;
    int length;
    bool null_data;
  };
  const Case cases[] = {
      {"NegativeLength", -1, false},
      {"LengthAbove255", 256, false},
      {"NullDataWithLength", 3, true},
  };
  // Larger than any length tried, so a send that took 256 by mistake would still read valid memory
  // and fail on its status.
  const Bytes data(300, 0x33);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendQRV500Command(1, 2, 12, 5, c.length, c.null_data ? nullptr : data.data()), -4);
  }
  const Bytes good = Frame(1, 2, 12, 6);
  peer().Expect(good, {});
  ASSERT_EQ(Send({}, 6), 0);
  // Had a refused send put bytes on the line, they would come before this frame.
  ASSERT_TRUE(PollUntil([&] { return !peer().Received().empty(); }));
  EXPECT_EQ(peer().Received(), std::vector<Bytes>{good});
}

// Data in both directions uses bytes that a terminal or receiver could misread: 0x9B is the start
// byte, 0x11 and 0x13 are the XON and XOFF characters.
TEST_F(LinkInterface, RequestAndAnswerRoundTrip) {
  const Bytes request = Frame(1, 2, 12, 0x05, {0x9B});
  peer().ExpectAnswer(request, {0x11, 0x13});
  ASSERT_EQ(Send({0x9B}), 0);
  AnswerBuffer buffer = Untouched();
  ASSERT_TRUE(PollUntil([&] { return GetQRV500Communication(buffer.data()) == 1; }));
  const Bytes expected = WithoutCrc(Answer(request, {0x11, 0x13}));
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(LinkInterface, GetNeedsABuffer) { EXPECT_EQ(GetQRV500Communication(nullptr), -4); }

// The link open on a pty whose master the test drives byte by byte.
class LinkInterfacePty : public ::testing::Test {
 protected:
  // pty_ is a member, so the device exists before SetUp opens port 0 and is still there when
  // TearDown closes it.
  void SetUp() override { ASSERT_EQ(InitializeQRV500Communication(0), 0); }
  void TearDown() override { TerminateQRV500Communication(); }
  PtyPair pty_{0};
};

// Eleven bytes with a start byte inside the data, so a receiver that restarted on 155 would not
// finish it.
const Bytes kAnswer = Frame(1, 2, 12, 0x85, {0x10, 155, 0x30});

TEST_F(LinkInterfacePty, NothingWaitingGivesZeroAndTouchesNothing) {
  AnswerBuffer buffer = Untouched();
  EXPECT_EQ(StepThrough(3, buffer), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(buffer, Untouched());
}

TEST_F(LinkInterfacePty, AnswerTakesOneCallPerByte) {
  pty_.Send(kAnswer);
  AnswerBuffer buffer = Untouched();
  EXPECT_EQ(StepThrough(kAnswer.size(), buffer), CompletesOnLast(kAnswer.size()));
  AnswerBuffer expected = Untouched();
  const Bytes copied = WithoutCrc(kAnswer);
  std::copy(copied.begin(), copied.end(), expected.begin());
  // Nine bytes are copied, the frame less its CRC; the other 91 have to keep the filler.
  EXPECT_EQ(buffer, expected);
  EXPECT_EQ(GetQRV500Communication(buffer.data()), 0);
}

TEST_F(LinkInterfacePty, InputWaitingBehindAnAnswerIsDropped) {
  Bytes stream = kAnswer;
  const Bytes late = Frame(1, 2, 12, 0x86);
  stream.insert(stream.end(), late.begin(), late.end());
  pty_.Send(stream);
  AnswerBuffer buffer = Untouched();
  EXPECT_EQ(StepThrough(kAnswer.size(), buffer), CompletesOnLast(kAnswer.size()));
  // Completing the answer empties the terminal's input queue, here of the 8 bytes of the late
  // frame.
  EXPECT_EQ(pty_.InputWaiting(), 0);
  // Had the late frame survived in the link, its last byte would complete it.
  EXPECT_EQ(StepThrough(late.size(), buffer), std::vector<int>(late.size(), 0));
}

// Four bytes are sent and two read before the Send, so two wait in the queue and the receiver is
// inside a frame. The other nine calls complete the answer only if Send neither flushes the input
// nor resets the receiver.
TEST_F(LinkInterfacePty, SendLeavesTheReceiverAndTheInputAlone) {
  pty_.Send(Bytes(kAnswer.begin(), kAnswer.begin() + 4));
  AnswerBuffer buffer = Untouched();
  EXPECT_EQ(StepThrough(2, buffer), (std::vector<int>(2, 0)));
  ASSERT_EQ(Send({}), 0);
  pty_.Send(Bytes(kAnswer.begin() + 4, kAnswer.end()));
  EXPECT_EQ(StepThrough(kAnswer.size() - 2, buffer), CompletesOnLast(kAnswer.size() - 2));
}

TEST_F(LinkInterfacePty, InitializeResetsAReceiverLeftInAFrame) {
  pty_.Send(Bytes(kAnswer.begin(), kAnswer.begin() + 5));
  AnswerBuffer buffer = Untouched();
  // Five bytes leave the receiver waiting for the length. Without a reset it would take the new
  // answer's 155 as a length above 92 and lose the frame.
  EXPECT_EQ(StepThrough(5, buffer), (std::vector<int>(5, 0)));
  ASSERT_EQ(InitializeQRV500Communication(0), 0);
  pty_.Send(kAnswer);
  EXPECT_EQ(StepThrough(kAnswer.size(), buffer), CompletesOnLast(kAnswer.size()));
}

TEST_F(LinkInterfacePty, PeerThatHangsUpGivesErrorsNotAHang) {
  pty_.HangUp();
  AnswerBuffer buffer = Untouched();
  // Repeats the call many times, so an error reported just once and followed by 0 would fail here.
  for (int call = 0; call < 1000; ++call) ASSERT_LT(GetQRV500Communication(buffer.data()), 0);
  EXPECT_LT(Send({1}), 0);
  // The close may report an error on a dead line, but the next check shows that the port is given
  // up anyway.
  EXPECT_LE(TerminateQRV500Communication(), 0);
  EXPECT_EQ(GetQRV500Communication(buffer.data()), -24);
}

TEST(LinkInterfacePorts, PortIndexNamesTheDevice) {
  for (const int index : {0, 1, 3}) {
    SCOPED_TRACE(index);
    PtyPair pty(index);
    ASSERT_EQ(InitializeQRV500Communication(index), 0);
    EXPECT_TRUE(pty.Exclusive());
    const Bytes frame = Frame(1, 2, 12, 0x05);
    ASSERT_EQ(Send({}), 0);
    EXPECT_EQ(pty.Receive(frame.size()), frame);
    EXPECT_EQ(TerminateQRV500Communication(), 0);
    EXPECT_FALSE(pty.Exclusive());
  }
}

TEST(LinkInterfacePorts, InitializeClosesTheEarlierPortFirst) {
  PtyPair com1(0);
  PtyPair com2(1);
  ASSERT_EQ(InitializeQRV500Communication(0), 0);
  ASSERT_EQ(InitializeQRV500Communication(1), 0);
  EXPECT_FALSE(com1.Exclusive());
  EXPECT_TRUE(com2.Exclusive());
  // Reopening the port that is open works only because it is closed first.
  EXPECT_EQ(InitializeQRV500Communication(1), 0);
  EXPECT_EQ(TerminateQRV500Communication(), 0);
}

TEST(LinkInterfacePorts, FailedOpenAnswersNotSupportedUntilAGoodOne) {
  struct Case {
    const char* name;
    int port_index;
    const char* device;
    int status;
  };
  const Case cases[] = {
      {"NegativeIndex", -1, nullptr, -14},
      {"MissingDevice", 0, "/nonexistent/ttyQRV", -14},
  };
  AnswerBuffer buffer = Untouched();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.device != nullptr) setenv("QRV500_COM1", c.device, 1);
    EXPECT_EQ(InitializeQRV500Communication(c.port_index), c.status);
    // A failed open leaves no port behind, so calls give -24 and not the open's -14.
    EXPECT_EQ(GetQRV500Communication(buffer.data()), -24);
    EXPECT_EQ(GetQRV500Communication(buffer.data()), -24);
    EXPECT_EQ(Send({1, 2}), -24);
    // Cleared before the pair below is made, because the pair names its device through the same
    // variable.
    unsetenv("QRV500_COM1");

    PtyPair pty(0);
    ASSERT_EQ(InitializeQRV500Communication(0), 0);
    pty.Send(kAnswer);
    EXPECT_EQ(StepThrough(kAnswer.size(), buffer), CompletesOnLast(kAnswer.size()));
    EXPECT_EQ(TerminateQRV500Communication(), 0);
  }
}

TEST(LinkInterfacePorts, ASetDeviceIsWhatTheNextOpenOpensUntilCleared) {
  // The cast gives both list elements one type; a braced list of nullptr and a string literal
  // would not compile here.
  for (const char* cleared : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(cleared == nullptr ? "NULL" : "empty");
    PtyPair pty(3);  // named by COM4's variable: index 0 finds it only as its set device
    // A missing device in the variable proves that the set device takes precedence: if the
    // variable won, the open would give -14.
    setenv("QRV500_COM1", "/nonexistent/ttyQRV", 1);
    EXPECT_EQ(SetQRV500PortDevice(-1, pty.DevicePath().c_str()), -14);
    ASSERT_EQ(SetQRV500PortDevice(0, pty.DevicePath().c_str()), 0);
    ASSERT_EQ(InitializeQRV500Communication(0), 0);
    EXPECT_TRUE(pty.Exclusive());
    // The open port stays on its device.
    EXPECT_EQ(SetQRV500PortDevice(0, cleared), 0);
    EXPECT_TRUE(pty.Exclusive());
    EXPECT_EQ(TerminateQRV500Communication(), 0);
    EXPECT_EQ(InitializeQRV500Communication(0), -14);  // the variable's device again
    EXPECT_EQ(TerminateQRV500Communication(), 0);
    unsetenv("QRV500_COM1");
  }
}

TEST(LinkInterfacePorts, WithoutAPortCallsAnswerNotSupported) {
  AnswerBuffer buffer = Untouched();
  EXPECT_EQ(TerminateQRV500Communication(), 0);
  EXPECT_EQ(TerminateQRV500Communication(), 0);
  EXPECT_EQ(GetQRV500Communication(buffer.data()), -24);
  EXPECT_EQ(Send({1}), -24);
  EXPECT_EQ(buffer, Untouched());
}

// After the driver's exit processing the active port is gone; later calls (from another
// exit handler or a static destructor) must not reach the released record.
void CallAfterExitProcessing() {
  unsigned char buffer[100];
  const bool no_port = TerminateQRV500Communication() == 0 &&
                       GetQRV500Communication(buffer) == -24 && Send({1}) == -24;
  // An exit handler must not call exit() again, so _exit ends the process at once with status 2,
  // which the test sees as a failure.
  if (!no_port) _exit(2);
}

TEST(LinkInterfaceExit, CallsAfterExitProcessingFindNoPort) {
  // A fresh process, so the driver registers its exit processing after this handler.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // The threadsafe style runs the test program anew for the child. Handlers run in reverse order
  // of registration, so CallAfterExitProcessing, registered before the open, runs after the
  // driver's own exit processing.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PtyPair pty(0);
  EXPECT_EXIT(
      {
        std::atexit(CallAfterExitProcessing);
        std::exit(InitializeQRV500Communication(0) == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

class LinkInterfaceFaults : public FaultySystem {
 protected:
  void TearDown() override {
    // Closes the port while the faults are still in place, before the base class takes them down.
    TerminateQRV500Communication();
    FaultySystem::TearDown();
  }
  PtyPair pty_{0};
};

TEST_F(LinkInterfaceFaults, RefusedLineSettingsFailTheOpen) {
  faults().tcsetattr_error = EINVAL;
  EXPECT_EQ(InitializeQRV500Communication(0), -1);
}

TEST_F(LinkInterfaceFaults, FullOutputQueueGivesBufferFull) {
  ASSERT_EQ(InitializeQRV500Communication(0), 0);
  faults().output_waiting = 1000;
  // The frame is 53 bytes. The full queue gives -9, yet at least 50 bytes reach the line, so this
  // status does not mean that nothing was sent.
  EXPECT_EQ(Send(Bytes(45, 0x44)), -9);
  EXPECT_EQ(pty_.Receive(50).size(), 50u);
}

TEST_F(LinkInterfaceFaults, PortErrorsPassThroughGet) {
  ASSERT_EQ(InitializeQRV500Communication(0), 0);
  // Set after the open, so the fault meets the read in Get; the caller receives -1 and an
  // unchanged buffer.
  faults().read_error = EIO;
  AnswerBuffer buffer = Untouched();
  EXPECT_EQ(GetQRV500Communication(buffer.data()), -1);
  EXPECT_EQ(buffer, Untouched());
}

}  // namespace
}  // namespace qrv500::test
