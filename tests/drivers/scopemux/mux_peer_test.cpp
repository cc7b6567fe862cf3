// The scope multiplexer and diagnostics commands over a scripted chassis.
#include <gtest/gtest.h>

#include "answer_faults.h"
#include "named_case.h"
#include "link_fixture.h"
#include "qrv540w.h"
#include "test_frames.h"

namespace qrv500::test {
namespace {

using test::operator<<;

constexpr int kBoard = 0;
constexpr int kMuxType = 4;
constexpr int kSyncEnable = 28;
constexpr int kChannelSequence = 29;
constexpr int kDiagnosticMode = 31;
constexpr int kInvalidBufferSize = -4;

Bytes MuxRequest(int chassis_address, int command, const Bytes& data) {
  return Frame(chassis_address, kBoard, kMuxType, command, data);
}

using ScopeMuxCommands = LinkFixture;

TEST_F(ScopeMuxCommands, DiagnosticModeSendsItsLowByteToChassisZero) {
  peer().ExpectAnswer(MuxRequest(0, kDiagnosticMode, {0x05}));
  peer().ExpectAnswer(MuxRequest(0, kDiagnosticMode, {0x08}));
  // 0x105 is cut to its low byte, 0x05, and is not refused as out of range.
  EXPECT_EQ(Program540DiagnosticMode(0x105), 0);
  EXPECT_EQ(Program540DiagnosticMode(8), 0);
}

TEST_F(ScopeMuxCommands, SyncEnableSendsItsLowByteToTheAddressedChassis) {
  peer().ExpectAnswer(MuxRequest(7, kSyncEnable, {0xFF}));
  peer().ExpectAnswer(MuxRequest(2, kSyncEnable, {0x00}));
  // The cut applies to nonzero values too: 0x1FF goes out as 0xFF, but 0x100 goes out as 0x00, the
  // same byte as a plain 0.
  EXPECT_EQ(Program540MuxSyncEnable(7, 0x1FF), 0);
  EXPECT_EQ(Program540MuxSyncEnable(2, 0x100), 0);
}

TEST_F(ScopeMuxCommands, ChannelSequenceGoesOutUnchanged) {
  // 0x80 and 0xFF are in the sequence to show that bytes above 127 pass through without sign or
  // range handling.
  const unsigned char five[] = {3, 0, 7, 0x80, 0xFF};
  // 127 is the largest length a signed char can carry. The fill wraps at 256, so index 86 holds 2.
  Bytes longest(127);
  for (std::size_t i = 0; i < longest.size(); ++i) longest[i] = static_cast<std::uint8_t>(i * 3);
  peer().ExpectAnswer(MuxRequest(1, kChannelSequence, Bytes(five, five + 5)));
  peer().ExpectAnswer(MuxRequest(1, kChannelSequence, longest));
  peer().ExpectAnswer(MuxRequest(9, kChannelSequence, {}));
  EXPECT_EQ(Program540MuxChannelSequence(1, 5, five), 0);
  EXPECT_EQ(Program540MuxChannelSequence(1, 127, longest.data()), 0);
  // A null pointer is accepted when the length is 0; the frame still goes out, with no data. With
  // a length of 3, null is refused.
  EXPECT_EQ(Program540MuxChannelSequence(9, 0, nullptr), 0);
}

// Scripted after the refused calls: had they sent anything, the peer would see it first.
TEST_F(ScopeMuxCommands, SequenceWithoutValidBytesSendsNothing) {
  const unsigned char bytes[200] = {};
  EXPECT_EQ(Program540MuxChannelSequence(1, -1, bytes), kInvalidBufferSize);
  // As a signed char, 200 becomes -56, so a caller with a longer buffer is refused in the same way
  // as one passing -1.
  EXPECT_EQ(Program540MuxChannelSequence(1, static_cast<signed char>(200), bytes),
            kInvalidBufferSize);
  EXPECT_EQ(Program540MuxChannelSequence(1, 3, nullptr), kInvalidBufferSize);
  peer().ExpectAnswer(MuxRequest(1, kChannelSequence, {0x00}));
  EXPECT_EQ(Program540MuxChannelSequence(1, 1, bytes), 0);
}

struct ExportCase {
  const char* name;
  int command;
  // A plain function pointer, so the lambdas in the table may capture nothing and their arguments
  // have to be constants or objects at namespace scope.
  int (*call)();
};

// Kept at namespace scope so that a lambda without captures can pass it on.
const unsigned char kSequence[] = {1, 2};

const ExportCase kExports[] = {
    {"Program540MuxSyncEnable", kSyncEnable, [] { return Program540MuxSyncEnable(3, 1); }},
    {"Program540MuxChannelSequence", kChannelSequence,
     [] { return Program540MuxChannelSequence(3, 2, kSequence); }},
    {"Program540DiagnosticMode", kDiagnosticMode, [] { return Program540DiagnosticMode(6); }},
};

class ScopeMuxFaults : public LinkFixture, public ::testing::WithParamInterface<ExportCase> {};

// The commands share one table of faults, since a bad answer must give the same status whichever
// export sent the request. The responder is replaced for each fault, so no frames have to be
// scripted.
TEST_P(ScopeMuxFaults, StatusOfTheAnswer) {
  for (const AnswerFault& fault : kAnswerFaults) {
    SCOPED_TRACE(fault.name);
    peer().SetResponder(fault.reply);
    EXPECT_EQ(GetParam().call(), fault.status);
    // The status alone would not prove that a request was sent. The newest frame's byte at index 4
    // is its command, and it must belong to the export under test.
    const auto received = peer().Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().at(4), GetParam().command);
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, ScopeMuxFaults, ::testing::ValuesIn(kExports), CaseName());

class ScopeMuxWithoutPort : public ::testing::TestWithParam<ExportCase> {
 protected:
  // The tests share one process, so the port is closed explicitly instead of relying on the state
  // an earlier test left behind.
  void SetUp() override { TerminateQRV500Communication(); }
};

TEST_P(ScopeMuxWithoutPort, ReturnsTheLinksStatus) { EXPECT_EQ(GetParam().call(), -24); }

INSTANTIATE_TEST_SUITE_P(Exports, ScopeMuxWithoutPort, ::testing::ValuesIn(kExports), CaseName());

TEST_F(ScopeMuxCommands, SilentChassisTimesOut) {
  // The empty reply means that the peer accepts the request and sends no bytes back, which leaves
  // the call to end in its timeout status.
  peer().Expect(MuxRequest(0, kDiagnosticMode, {0x01}), {});
  EXPECT_EQ(Program540DiagnosticMode(1), -43);
}

}  // namespace
}  // namespace qrv500::test
