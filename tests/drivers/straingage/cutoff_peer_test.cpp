// The Fc register over a scripted module.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "named_case.h"
#include "strain_gage_peer.h"

namespace qrv500::test {
namespace {

using test::operator<<;

// One write and the exact payload it must put on the link, so a case checks the conversion, the
// bit order and the channel bit together.
struct FcWriteCase {
  const char* name;
  int module_type;
  int channel;
  double cutoff_hz;
  // The 32-bit register word, low byte first: {0x00, 0x30, 0x01, 0x80} is 0x80013000.
  Bytes data;
};

class StrainGageFcWrite : public StrainGagePeerTest,
                          public ::testing::WithParamInterface<FcWriteCase> {};

// The code is the cut-off times 16 over the type's scale (5 Hz for a 531), bit-reversed into bits
// 12 to 23; bit 31 selects channel 0, down to bit 28 for channel 3. So 1000 Hz gives 3200 = 0xC80,
// reversed 0x013, and the word 0x80013000.
TEST_P(StrainGageFcWrite, SendsTheReversedCodeWithTheChannelSelectBit) {
  const auto& c = GetParam();
  peer().ExpectAnswer(Request(kFcWrite, c.data, c.module_type));
  EXPECT_EQ(Program53xFilterFc(kChassis, kBoard, c.module_type, c.channel, c.cutoff_hz), 0);
}

// Fractions are dropped: 185 Hz on a 533 is 185 * 16 / 185.17 = 15.99 and goes out as 15. On a
// 531, 1280 Hz is 4096, which has no bit within the twelve, so just the select bit is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrainGageFcWrite,
    ::testing::Values(
        FcWriteCase{"On531At1000Hz", kType531, 0, 1000.0, {0x00, 0x30, 0x01, 0x80}},
        FcWriteCase{"On531At5Hz", kType531, 0, 5.0, LittleEndian32(0x80080000)},
        FcWriteCase{"On531At1275Hz", kType531, 0, 1275.0, {0x00, 0xF0, 0x0F, 0x80}},
        FcWriteCase{"On531At1280HzOnlyTheSelectBit", kType531, 0, 1280.0,
                    LittleEndian32(0x80000000)},
        FcWriteCase{"On531At1279_6875HzCode4095", kType531, 0, 1279.6875,
                    LittleEndian32(0x80FFF000)},
        FcWriteCase{"On532Channel3", kType532, 3, 1000.0, LittleEndian32(0x10013000)},
        FcWriteCase{"On533At1000HzCode86", kType533, 0, 1000.0, LittleEndian32(0x806A0000)},
        FcWriteCase{"On533At185HzCode15", kType533, 0, 185.0, LittleEndian32(0x80F00000)},
        FcWriteCase{"On533Channel2", kType533, 2, 1000.0, LittleEndian32(0x206A0000)},
        FcWriteCase{"On534Channel1", kType534, 1, 185.0, LittleEndian32(0x40F00000)},
        FcWriteCase{"NegativeIsCodeZero", kType531, 1, -1000.0, LittleEndian32(0x40000000)},
        FcWriteCase{"NotANumberIsCodeZero", kType533, 3, std::nan(""), LittleEndian32(0x10000000)}),
    CaseName());

using StrainGageFcRead = StrainGagePeerTest;

// Each channel has a 16-bit word, low byte first, with the reversed code in bits 4 to 15. Channel
// 2 reads 0x0800, so 0x080 reversed is 16, or 5 Hz on a 531. Channel 1's 0xC003 decodes to 0
// because the code's two lowest bits, at bits 14 and 15, are dropped.
TEST_F(StrainGageFcRead, EachChannelMirrorsItsOwnWord) {
  // Words of channels 0 to 3: 3200 (1000 Hz on a 531), only ignored bits, 16, 4092.
  const Bytes words = {0x30, 0x01, 0x03, 0xC0, 0x00, 0x08, 0xF0, 0x3F};
  struct Case {
    int module_type;
    int channel;
    double cutoff_hz;
  };
  const Case cases[] = {{kType531, 0, 1000.0},
                        {kType531, 1, 0.0},
                        {kType532, 2, 5.0},
                        {kType531, 3, 4092 * 5.0 * 0.0625},
                        {kType533, 0, 3200 * 185.17 * 0.0625},
                        {kType534, 3, 4092 * 185.17 * 0.0625}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.module_type << " channel " << c.channel);
    ExpectRead(kFcWrite, words, c.module_type);
    double cutoff = -1.0;
    EXPECT_EQ(Get53xFilterFc(kChassis, kBoard, c.module_type, c.channel, &cutoff), 0);
    // Exact comparison works because multiplying by 0.0625, a power of two, adds no rounding.
    EXPECT_EQ(cutoff, c.cutoff_hz);
  }
}

TEST_F(StrainGageFcRead, ModuleTypesAndChannelsOutsideTheModuleSendNothing) {
  double cutoff = -1.0;
  // 23 and 28 sit directly beside the accepted types 24 to 27.
  for (int type : {4, 12, 23, 28}) {
    EXPECT_EQ(Program53xFilterFc(kChassis, kBoard, type, 0, 1000.0), QRV53X_INVALID_ARGUMENT);
    EXPECT_EQ(Get53xFilterFc(kChassis, kBoard, type, 0, &cutoff), QRV53X_INVALID_ARGUMENT);
  }
  for (int channel : {-1, 4}) {
    EXPECT_EQ(Program53xFilterFc(kChassis, kBoard, kType531, channel, 1000.0),
              QRV53X_INVALID_ARGUMENT);
    EXPECT_EQ(Get53xFilterFc(kChassis, kBoard, kType533, channel, &cutoff),
              QRV53X_INVALID_ARGUMENT);
  }
  EXPECT_EQ(cutoff, -1.0);
  // The first request the peer is scripted for is this valid write, so a frame sent by a rejected
  // call above would not match it.
  peer().ExpectAnswer(Request(kFcWrite, LittleEndian32(0x80013000)));
  EXPECT_EQ(Program53xFilterFc(kChassis, kBoard, kType531, 0, 1000.0), 0);
}

}  // namespace
}  // namespace qrv500::test
