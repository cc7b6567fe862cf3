// Every export fails the same ways: the chassis's error answers, an answer to another
// command, no answer, no port. A failed read writes nothing and keeps the images.
#include <gtest/gtest.h>

#include "answer_faults.h"
#include "named_case.h"
#include "strain_gage_peer.h"

namespace qrv500::test {
namespace {

using test::operator<<;

// Starting values that no successful read delivers, so a write to an output shows.
constexpr int kUntouched = -777;
constexpr double kUntouchedHz = -777.0;

// Room for the outputs of whichever export is called; a call uses just the members it needs, and
// the rest keep their starting values.
struct Outs {
  int a = kUntouched;
  int b = kUntouched;
  int c = kUntouched;
  double hz = kUntouchedHz;

  bool Untouched() const {
    return a == kUntouched && b == kUntouched && c == kUntouched && hz == kUntouchedHz;
  }
};

// An export with fixed, valid arguments, so that it gets past its argument checks and reaches the
// link. The captureless lambdas convert to plain function pointers and therefore take their
// outputs through the parameter.
struct ExportCase {
  const char* name;
  // The command number the request must carry: a read uses the number of its write plus 16, as in
  // 36 and 52 for the gain.
  int command;
  int (*call)(Outs&);
};

constexpr int A = kChassis;
constexpr int B = kBoard;
constexpr int T = kType531;

// clang-format off
const ExportCase kExports[] = {
    {"Program53xGain", 36, [](Outs&) { return Program53xGain(A, B, T, 1, 3); }},
    {"Get53xGain", 52, [](Outs& o) { return Get53xGain(A, B, T, 1, &o.a); }},
    {"Program53xFilterFc", 32, [](Outs&) { return Program53xFilterFc(A, B, T, 1, 100.0); }},
    {"Get53xFilterFc", 48, [](Outs& o) { return Get53xFilterFc(A, B, T, 1, &o.hz); }},
    {"Program53xCoupling", 35, [](Outs&) { return Program53xCoupling(A, B, T, 1); }},
    {"Get53xCoupling", 51, [](Outs& o) { return Get53xCoupling(A, B, T, &o.a); }},
    {"Program53xOutputMUX", 42, [](Outs&) { return Program53xOutputMUX(A, B, T, 1, 2); }},
    {"Get53xOutputMUX", 58, [](Outs& o) { return Get53xOutputMUX(A, B, T, &o.a, &o.b); }},
    {"Program53xBite", 42, [](Outs&) { return Program53xBite(A, B, T, 1, 1, 5); }},
    {"Get53xBite", 58, [](Outs& o) { return Get53xBite(A, B, T, &o.a, &o.b, &o.c); }},
    {"Program53xFilterBypass", 35, [](Outs&) { return Program53xFilterBypass(A, B, T, 2, 1); }},
    {"Get53xFilterBypass", 51, [](Outs& o) { return Get53xFilterBypass(A, B, T, 2, &o.a); }},
    {"Program53xExcitation", 34, [](Outs&) { return Program53xExcitation(A, B, T, 3, 2); }},
    {"Get53xExcitation", 50, [](Outs& o) { return Get53xExcitation(A, B, T, 3, &o.a); }},
    {"Program53xExcitationEnable", 34, [](Outs&) { return Program53xExcitationEnable(A, B, T, 0, 1); }},
    {"Get53xExcitationEnable", 50, [](Outs& o) { return Get53xExcitationEnable(A, B, T, 0, &o.a); }},
    {"Program53xCalibration", 37, [](Outs&) { return Program53xCalibration(A, B, T, 1, 2); }},
    {"Get53xCalibration", 53, [](Outs& o) { return Get53xCalibration(A, B, T, 1, &o.a); }},
    {"Program53xAutoCalDAC", 33, [](Outs&) { return Program53xAutoCalDAC(A, B, T); }},
    {"Program53xEnableAutoCal", 64, [](Outs&) { return Program53xEnableAutoCal(A, B, T, 1); }},
    {"Get53xAutoCalStatus", 65, [](Outs& o) { return Get53xAutoCalStatus(A, B, T, &o.a, &o.b); }},
    {"Program53xResetAutoCal", 66, [](Outs&) { return Program53xResetAutoCal(A, B, T); }},
};
// clang-format on

class StrainGageFaults : public StrainGagePeerTest,
                         public ::testing::WithParamInterface<ExportCase> {};

// Each fault replaces the peer's responder and the export is called again with fresh outputs, so a
// value written under one fault cannot hide behind another.
TEST_P(StrainGageFaults, StatusPassesThroughAndNothingIsWritten) {
  for (const AnswerFault& fault : kAnswerFaults) {
    SCOPED_TRACE(fault.name);
    peer().SetResponder(fault.reply);
    Outs outs;
    EXPECT_EQ(GetParam().call(outs), fault.status);
    EXPECT_TRUE(outs.Untouched());
    const auto received = peer().Received();
    // Checked before back(), which is undefined on an empty container.
    ASSERT_FALSE(received.empty());
    // Byte 4 of a frame is the command. The last frame is the one this fault answered, which shows
    // that the status came from the export's own request.
    EXPECT_EQ(received.back().at(4), GetParam().command);
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, StrainGageFaults, ::testing::ValuesIn(kExports), CaseName());

class StrainGageWithoutPort : public ::testing::TestWithParam<ExportCase> {
 protected:
  // Closes the port whatever ran before, so the call has nothing to send through. These tests need
  // no peer and do not use the link fixture.
  void SetUp() override { TerminateQRV500Communication(); }
};

TEST_P(StrainGageWithoutPort, ReturnsTheLinksStatus) {
  Outs outs;
  // The same status for reads and writes.
  EXPECT_EQ(GetParam().call(outs), -24);
  EXPECT_TRUE(outs.Untouched());
}

INSTANTIATE_TEST_SUITE_P(Exports, StrainGageWithoutPort, ::testing::ValuesIn(kExports), CaseName());

using StrainGageImages = StrainGagePeerTest;

// The empty answer stands for silence; the read waits out the time limit and returns -43.
TEST_F(StrainGageImages, SilentModuleTimesOutAndWritesNothing) {
  peer().Expect(Request(kFcWrite + kRead), {});
  Outs outs;
  EXPECT_EQ(Get53xFilterFc(kChassis, kBoard, kType531, 0, &outs.hz), -43);
  EXPECT_TRUE(outs.Untouched());
}

// Loads an image, lets two reads fail and then shows the image through a write. The error code 3
// gives -54 - 3 = -57, and the answer to another command gives -44.
TEST_F(StrainGageImages, FailedReadKeepsTheImage) {
  int gain = kUntouched;
  ExpectRead(kGainWrite, LittleEndian32(0x0000ABCD));
  // Channel 4 does not exist, yet the request goes out and fills the image while gain stays as it
  // was.
  ASSERT_EQ(Get53xGain(kChassis, kBoard, kType531, 4, &gain), 0);
  const Bytes read = Request(kGainWrite + kRead);
  peer().Expect(read, ErrorAnswer(read, 3));
  // Carries all ones, so the write below would send 0xFFFFFFFF if this answer had reached the
  // image.
  peer().Expect(read, AnswerWithCommand(read, 0x80 | kGainWrite, LittleEndian32(0xFFFFFFFF)));
  ExpectWrite(kGainWrite, 0x0000ABCD);
  EXPECT_EQ(Get53xGain(kChassis, kBoard, kType531, 0, &gain), -57);
  EXPECT_EQ(Get53xGain(kChassis, kBoard, kType531, 0, &gain), -44);
  // Channel 5 has no field in the register, so the write sends the image exactly as it stands.
  EXPECT_EQ(Program53xGain(kChassis, kBoard, kType531, 5, 0), 0);
  EXPECT_EQ(gain, kUntouched);
}

// The image takes the new setting before the module has accepted it. The refused High on channel
// 0, bit 26, therefore goes out again with the next write, beside channel 2's Low, bit 21. The
// refusal itself is code 4, or -54 - 4 = -58.
TEST_F(StrainGageImages, FailedWriteLeavesTheImageAheadOfTheModule) {
  // Starts from a known image of zero, so the bits in the later writes come from this test alone.
  ExpectRead(kCalibrationWrite, LittleEndian32(0));
  int shunt = kUntouched;
  ASSERT_EQ(Get53xCalibration(kChassis, kBoard, kType531, 0, &shunt), 0);
  const Bytes first = Request(kCalibrationWrite, LittleEndian32(1u << 26));
  peer().Expect(first, ErrorAnswer(first, 4));
  ExpectWrite(kCalibrationWrite, (1u << 26) | (1u << 21));
  EXPECT_EQ(Program53xCalibration(kChassis, kBoard, kType531, 0, 1), -58);
  EXPECT_EQ(Program53xCalibration(kChassis, kBoard, kType531, 2, 2), 0);
}

}  // namespace
}  // namespace qrv500::test
