// Output routing and BITE: one 16-bit register and one image.
#include <gtest/gtest.h>

#include "named_case.h"
#include "strain_gage_peer.h"

namespace qrv500::test {
namespace {

using test::operator<<;

// A value that no decoder returns, so an output still holding it was not written.
constexpr int kUntouched = -777;

class StrainGageOutput : public StrainGagePeerTest {
 protected:
  // Makes the image `word` through a read.
  void LoadImage(std::uint16_t word) {
    // Writes to this register start from the driver's image, not from a fresh read, so a test sets
    // the image first to make the words it expects independent of earlier calls.
    ExpectRead(kOutputWrite, LittleEndian16(word));
    int mode = 0;
    int channel = 0;
    ASSERT_EQ(Get53xOutputMUX(kChassis, kBoard, kType531, &mode, &channel), 0);
  }
};

// Turning BITE off clears just the group bits 9 and 10: 0x0422 becomes 0x0022. Reading that word
// back reports enable 0 and leaves the selector and channel outputs unwritten.
TEST_F(StrainGageOutput, BiteOffKeepsSelectorAndChannelBits) {
  LoadImage(0);
  ExpectOutputWrite(0x0422);  // selector index 0 (bit 1), channel 6 (0x20), bit 10
  ExpectOutputWrite(0x0022);
  ExpectRead(kOutputWrite, LittleEndian16(0x0022));
  EXPECT_EQ(Program53xBite(kChassis, kBoard, kType531, 1, 0, 6), 0);
  EXPECT_EQ(Program53xBite(kChassis, kBoard, kType531, 0, 0, 6), 0);
  int enable = kUntouched;
  int selector = kUntouched;
  int channel = kUntouched;
  EXPECT_EQ(Get53xBite(kChassis, kBoard, kType531, &enable, &selector, &channel), 0);
  EXPECT_EQ(enable, 0);
  EXPECT_EQ(selector, kUntouched);
  EXPECT_EQ(channel, kUntouched);
}

// Channels 0 to 3 use bit 9 with their number in bits 2 and 3; channels 4 to 7 use bit 10 with
// their number less 4 in bits 4 and 5. Moving from channel 0 to channel 7 must therefore also
// clear bit 9. Bits 6 to 8 and 11 to 15 stay set throughout.
TEST_F(StrainGageOutput, BiteReplacesSelectorAndChannelAndKeepsRouting) {
  LoadImage(0xF9FF);          // every bit but the BITE group bits
  ExpectOutputWrite(0xFBC1);  // bits 2-5 cleared, channel 0: code 0 with bit 9; selector 1
  ExpectOutputWrite(0xFDF2);  // channel 7: 0x30 with bit 10; selector 0
  EXPECT_EQ(Program53xBite(kChassis, kBoard, kType531, 1, 1, 0), 0);
  // An enable of -5 turns BITE on: a nonzero value counts as 1.
  EXPECT_EQ(Program53xBite(kChassis, kBoard, kType531, -5, 0, 7), 0);
}

// The image starts at 0, so bits such as 13 and 15 in the later routing write can only come from
// the BITE read. 0xBE7D loses bits 6, 11 and 12, which belong to the routing, and becomes 0xA63D.
TEST_F(StrainGageOutput, BiteReadTakesTheWholeRegisterIntoTheImage) {
  LoadImage(0);
  ExpectRead(kOutputWrite, LittleEndian16(0xBE7D));
  ExpectOutputWrite(0xA63D);  // routing replaced (mode 0, channel 0), every other bit as read
  int enable = kUntouched;
  int selector = kUntouched;
  int channel = kUntouched;
  EXPECT_EQ(Get53xBite(kChassis, kBoard, kType531, &enable, &selector, &channel), 0);
  EXPECT_EQ(Program53xOutputMUX(kChassis, kBoard, kType531, 0, 0), 0);
}

// Mode 2 is bit 11, mode 1 is bit 12 and mode 0 is neither; the channel sits in bits 6 to 8. Each
// write replaces the previous routing, so mode 0 with channel 0 brings back the starting word
// 0xE422.
TEST_F(StrainGageOutput, RoutingKeepsBiteAndTheTopBits) {
  LoadImage(0xE422);
  ExpectOutputWrite(0xE422 | 0x0800 | (3 << 6));
  ExpectOutputWrite(0xE422 | 0x1000 | (7 << 6));
  ExpectOutputWrite(0xE422);
  EXPECT_EQ(Program53xOutputMUX(kChassis, kBoard, kType531, 2, 3), 0);
  EXPECT_EQ(Program53xOutputMUX(kChassis, kBoard, kType531, 1, 7), 0);
  EXPECT_EQ(Program53xOutputMUX(kChassis, kBoard, kType531, 0, 0), 0);
}

TEST_F(StrainGageOutput, RoutingDecodesModeFromEitherBit) {
  struct Case {
    std::uint16_t word;
    int mode;
    int channel;
  };
  // With both mode bits set, bit 11 wins and 0x1800 reads as mode 2. In 0xE73F bits 6 to 8 hold 4
  // and both mode bits are clear, so the set bits around them must not leak in.
  const Case cases[] = {{0x0000, 0, 0}, {0x1000, 1, 0}, {0x0800, 2, 0},
                        {0x1800, 2, 0}, {0x01C0, 0, 7}, {0xE73F, 0, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "word " << std::hex << c.word);
    ExpectRead(kOutputWrite, LittleEndian16(c.word));
    int mode = kUntouched;
    int channel = kUntouched;
    EXPECT_EQ(Get53xOutputMUX(kChassis, kBoard, kType531, &mode, &channel), 0);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(channel, c.channel);
  }
}

TEST_F(StrainGageOutput, RoutingAndBiteArgumentsOutOfRangeSendNothing) {
  EXPECT_EQ(Program53xOutputMUX(kChassis, kBoard, kType531, 3, 0), QRV53X_INVALID_ARGUMENT);
  EXPECT_EQ(Program53xOutputMUX(kChassis, kBoard, kType531, -1, 0), QRV53X_INVALID_ARGUMENT);
  EXPECT_EQ(Program53xOutputMUX(kChassis, kBoard, kType531, 0, 8), QRV53X_INVALID_ARGUMENT);
  EXPECT_EQ(Program53xBite(kChassis, kBoard, kType531, 1, 2, 0), QRV53X_INVALID_ARGUMENT);
  EXPECT_EQ(Program53xBite(kChassis, kBoard, kType531, 1, 0, 8), QRV53X_INVALID_ARGUMENT);
  // The selector is checked even when BITE is being turned off.
  EXPECT_EQ(Program53xBite(kChassis, kBoard, kType531, 0, -1, 0), QRV53X_INVALID_ARGUMENT);
  // This read is the first request scripted, so it fails if a rejected call above sent a frame.
  LoadImage(0x1234);
}

// A register word and the three outputs it must give; kUntouched marks an output the read must
// leave alone.
struct BiteReadCase {
  const char* name;
  std::uint16_t word;
  int enable;
  int selector;
  int channel;
};

class StrainGageBiteRead : public StrainGagePeerTest,
                           public ::testing::WithParamInterface<BiteReadCase> {};

// A code in bits 2 to 5 that belongs to one channel decides alone: 0x0230 is channel 7 although
// the low group bit is set. The group bits matter for code 0, which channels 0 and 4 share, and
// for codes that belong to no channel; bit 10 wins if both are set. The selector is 1 only when
// its two bits are 01.
TEST_P(StrainGageBiteRead, Decodes) {
  const auto& c = GetParam();
  ExpectRead(kOutputWrite, LittleEndian16(c.word));
  int enable = kUntouched;
  int selector = kUntouched;
  int channel = kUntouched;
  EXPECT_EQ(Get53xBite(kChassis, kBoard, kType531, &enable, &selector, &channel), 0);
  EXPECT_EQ(enable, c.enable);
  EXPECT_EQ(selector, c.selector);
  EXPECT_EQ(channel, c.channel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrainGageBiteRead,
    ::testing::Values(
        BiteReadCase{"OffLeavesTheRestAlone", 0xF9FF, 0, kUntouched, kUntouched},
        BiteReadCase{"CodeZeroWithTheHighGroupIsChannel4", 0x0402, 1, 0, 4},
        BiteReadCase{"CodeZeroWithTheLowGroupIsChannel0", 0x0201, 1, 1, 0},
        BiteReadCase{"CodeZeroWithBothGroupsIsChannel4", 0x0600, 1, 0, 4},
        BiteReadCase{"LowCodeIsItsChannel", 0x020C, 1, 0, 3},
        BiteReadCase{"HighCodeIsItsChannel", 0x0420, 1, 0, 6},
        BiteReadCase{"SelectorBitsThreeAreIndex0", 0x0417, 1, 0, 5},
        BiteReadCase{"SelectorBitsZeroAreIndex0", 0x0230, 1, 0, 7},
        // Bits 2-5 holding channel 1's and channel 5's codes at once: read by the group.
        BiteReadCase{"UndefinedCodeWithTheLowGroupReadsBits2To3", 0x0215, 1, 1, 1},
        BiteReadCase{"UndefinedCodeWithTheHighGroupReadsBits4To5", 0x0415, 1, 1, 5},
        BiteReadCase{"UndefinedCodeWithBothGroupsReadsBits4To5", 0x063C, 1, 0, 7}),
    CaseName());

}  // namespace
}  // namespace qrv500::test
