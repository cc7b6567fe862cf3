// The automatic zero commands over a scripted module.
#include <gtest/gtest.h>

#include "strain_gage_peer.h"

namespace qrv500::test {
namespace {

constexpr int kStartAutoZero = 64;
constexpr int kAutoZeroStatus = 65;
constexpr int kResetAutoZero = 66;
// Negative, so no unsigned status byte, 0 to 255, can be mistaken for it.
constexpr int kUntouched = -777;

using StrainGageAutoZero = StrainGagePeerTest;

TEST_F(StrainGageAutoZero, StartCarriesTheChannelAndTheStartBit) {
  peer().ExpectAnswer(Request(kStartAutoZero, {0x02, 0x01}));
  peer().ExpectAnswer(Request(kStartAutoZero, {0x00, 0x01}));
  // Traced for 0x1234: the low byte 0x34 goes first, then the high byte 0x12 with bit 0 set, 0x13.
  // For 0 the second byte is just the start bit, 0x01, and for -1 both bytes are already 0xFF.
  peer().ExpectAnswer(Request(kStartAutoZero, {0x34, 0x13}));  // the second byte's bit 0 set
  peer().ExpectAnswer(Request(kStartAutoZero, {0xFF, 0xFF}));
  EXPECT_EQ(Program53xEnableAutoCal(kChassis, kBoard, kType531, 2), 0);
  EXPECT_EQ(Program53xEnableAutoCal(kChassis, kBoard, kType531, 0), 0);
  EXPECT_EQ(Program53xEnableAutoCal(kChassis, kBoard, kType531, 0x1234), 0);
  EXPECT_EQ(Program53xEnableAutoCal(kChassis, kBoard, kType531, -1), 0);
}

// Repeating the call shows that its data depends on no state kept from the call before.
TEST_F(StrainGageAutoZero, DacGetsTheSameFourBytesEveryCall) {
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    peer().ExpectAnswer(Request(kAutoZeroDacWrite, {0x00, 0x00, 0x10, 0x00}));
    EXPECT_EQ(Program53xAutoCalDAC(kChassis, kBoard, kType531), 0);
  }
}

TEST_F(StrainGageAutoZero, StatusBytesAreUnsigned) {
  struct Case {
    Bytes data;
    int in_progress;
    int result;
  };
  // 0xFF and 0x80 are the telling values: read as signed bytes they would come out as -1 and -128
  // instead of 255 and 128.
  const Case cases[] = {{{0x01, 0x00}, 1, 0}, {{0xFF, 0x04}, 255, 4}, {{0x00, 0x80}, 0, 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.data));
    peer().ExpectAnswer(Request(kAutoZeroStatus), c.data);
    int in_progress = kUntouched;
    int result = kUntouched;
    EXPECT_EQ(Get53xAutoCalStatus(kChassis, kBoard, kType531, &in_progress, &result), 0);
    EXPECT_EQ(in_progress, c.in_progress);
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(StrainGageAutoZero, StatusAnsweredAsAResetIsImproperAndWritesNothing) {
  const Bytes request = Request(kAutoZeroStatus);
  // 194 is the reset command, 66, plus 128. The two data bytes have the right length for a status,
  // so the command byte alone has to cause the refusal.
  peer().Expect(request, AnswerWithCommand(request, 194, {0x00, 0x00}));
  int in_progress = kUntouched;
  int result = kUntouched;
  EXPECT_EQ(Get53xAutoCalStatus(kChassis, kBoard, kType531, &in_progress, &result), -44);
  EXPECT_EQ(in_progress, kUntouched);
  EXPECT_EQ(result, kUntouched);
}

TEST_F(StrainGageAutoZero, ResetSendsNoData) {
  // The peer expects the bare frame, so any data byte sent along would be a mismatch.
  peer().ExpectAnswer(Request(kResetAutoZero));
  EXPECT_EQ(Program53xResetAutoCal(kChassis, kBoard, kType531), 0);
}

}  // namespace
}  // namespace qrv500::test
