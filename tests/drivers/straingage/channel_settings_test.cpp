// Gain, coupling, bypass, excitation and calibration over a scripted module.
#include <gtest/gtest.h>

#include "strain_gage_peer.h"

namespace qrv500::test {
namespace {

// Lies outside the indices and flags these calls return, so finding it afterwards means that the
// getter wrote nothing.
constexpr int kUntouched = -777;
constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;

using StrainGageSettings = StrainGagePeerTest;

TEST_F(StrainGageSettings, GainReplacesOnlyItsChannelsField) {
  // The read is there to bring the library's copy of the register to a known value; the write that
  // follows sends that whole copy with one field changed.
  ExpectRead(kGainWrite, LittleEndian32(0));
  ExpectWrite(kGainWrite, 0x00020400);  // channel 2, gain 20 (code 5): bits 10 and 17
  int gain = kUntouched;
  ASSERT_EQ(Get53xGain(kChassis, kBoard, kType531, 0, &gain), 0);
  EXPECT_EQ(gain, 0);  // a zero field is gain index 0
  EXPECT_EQ(Program53xGain(kChassis, kBoard, kType531, 2, 4), 0);

  // The read keeps the whole word, so the other bits go out again as read.
  ExpectRead(kGainWrite, LittleEndian32(kAllOnes));
  // Channel 2's field is bits 16 to 18 and bit 10. Going from code 15 to code 5 clears bits 16 and
  // 18, keeps 10 and 17, and leaves the rest of the word at ones.
  ExpectWrite(kGainWrite, 0xFFFAFFFF);
  EXPECT_EQ(Get53xGain(kChassis, kBoard, kType531, 0, &gain), 0);
  // The 0 is left over from the first read: an undecodable code still returns success but does not
  // write the out argument.
  EXPECT_EQ(gain, 0) << "code 15 has no gain index";
  EXPECT_EQ(Program53xGain(kChassis, kBoard, kType531, 2, 4), 0);
}

TEST_F(StrainGageSettings, GainDecodesEachChannelsField) {
  struct Case {
    std::uint32_t word;
    int channel;
    int gain;
  };
  // Channel 0's field is bits 23 to 26, so 0x05800000 is code 11, gain index 9, while 0x02000000
  // is code 4, which has no index. The index is not the code itself, because codes are skipped
  // along the way.
  const Case cases[] = {
      {0x05800000, 0, 9},          {0x00480000, 1, 7},          {0x00020400, 2, 4},
      {0x00000180, 3, 5},          {0x02000000, 0, kUntouched},  // code 4
      {0x00000380, 3, kUntouched},                               // code 14
      {0xF87FFFFF, 0, 0},                                        // everything but the field
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "word " << std::hex << c.word << " channel " << c.channel);
    ExpectRead(kGainWrite, LittleEndian32(c.word));
    int gain = kUntouched;
    EXPECT_EQ(Get53xGain(kChassis, kBoard, kType531, c.channel, &gain), 0);
    EXPECT_EQ(gain, c.gain);
  }
}

// Gain calls do not refuse a channel past 3, unlike the bypass, excitation and calibration calls.
// The read still replaces the stored word without decoding a field, and the write sends that word
// back unchanged.
TEST_F(StrainGageSettings, GainChannelBeyondTheModuleResendsOrRefreshesTheImage) {
  ExpectRead(kGainWrite, LittleEndian32(0x12345678));
  ExpectWrite(kGainWrite, 0x12345678);
  int gain = kUntouched;
  EXPECT_EQ(Get53xGain(kChassis, kBoard, kType531, 4, &gain), 0);
  EXPECT_EQ(gain, kUntouched);
  EXPECT_EQ(Program53xGain(kChassis, kBoard, kType531, 7, 3), 0);
}

TEST_F(StrainGageSettings, CouplingReadKeepsOnlyItsBitForTheBypassWrite) {
  ExpectRead(kCouplingBypassWrite, LittleEndian32(kAllOnes));
  // If the read kept the whole word, all ones would go out here. Just the coupling bit, 26,
  // survives, and the bypass call adds channel 0's bit, 23.
  ExpectWrite(kCouplingBypassWrite, (1u << 26) | (1u << 23));
  int coupling = kUntouched;
  EXPECT_EQ(Get53xCoupling(kChassis, kBoard, kType531, &coupling), 0);
  EXPECT_EQ(coupling, 0);  // DC
  EXPECT_EQ(Program53xFilterBypass(kChassis, kBoard, kType531, 0, 1), 0);
}

TEST_F(StrainGageSettings, BypassReadKeepsOnlyItsChannelsBitForTheCouplingWrite) {
  // Bit 26 is clear in the answer, so its appearance in the first write comes from the coupling
  // call, not from the read. Bit 22 is channel 1's bypass, the one bit this read keeps.
  ExpectRead(kCouplingBypassWrite, LittleEndian32(kAllOnes & ~(1u << 26)));
  ExpectWrite(kCouplingBypassWrite, (1u << 22) | (1u << 26));
  ExpectWrite(kCouplingBypassWrite, 1u << 22);
  int bypass = kUntouched;
  EXPECT_EQ(Get53xFilterBypass(kChassis, kBoard, kType531, 1, &bypass), 0);
  EXPECT_EQ(bypass, 1);
  EXPECT_EQ(Program53xCoupling(kChassis, kBoard, kType531, 0), 0);
  EXPECT_EQ(Program53xCoupling(kChassis, kBoard, kType531, 1), 0);
}

TEST_F(StrainGageSettings, CouplingAndBypassDecodeTheirBits) {
  struct Case {
    std::uint32_t word;
    int coupling;
    int bypass[4];
  };
  // Bypass bits run downwards, bit 23 minus the channel, so bits 23 and 20 mean channels 0 and 3.
  // Coupling is inverted: bit 26 set reads as 0. The last row sets the unrelated bits too, to show
  // that they are ignored.
  const Case cases[] = {{0, 1, {0, 0, 0, 0}},
                        {1u << 26, 0, {0, 0, 0, 0}},
                        {(1u << 23) | (1u << 20), 1, {1, 0, 0, 1}},
                        {~((1u << 22) | (1u << 21)), 0, {1, 0, 0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "word " << std::hex << c.word);
    int coupling = kUntouched;
    ExpectRead(kCouplingBypassWrite, LittleEndian32(c.word));
    EXPECT_EQ(Get53xCoupling(kChassis, kBoard, kType531, &coupling), 0);
    EXPECT_EQ(coupling, c.coupling);
    for (int channel = 0; channel < 4; ++channel) {
      int bypass = kUntouched;
      ExpectRead(kCouplingBypassWrite, LittleEndian32(c.word));
      EXPECT_EQ(Get53xFilterBypass(kChassis, kBoard, kType531, channel, &bypass), 0);
      EXPECT_EQ(bypass, c.bypass[channel]) << "channel " << channel;
    }
  }
}

// Excitation reads leave the image alone, so a known image takes a write of every field.
class StrainGageExcitation : public StrainGagePeerTest {
 protected:
  // Every channel at 2 V (its lowest voltage bit), excitation on: bits 19, 10, 6, 2.
  static constexpr std::uint32_t kTwoVoltsOn = (1u << 19) | (1u << 10) | (1u << 6) | (1u << 2);

  void SetUp() override {
    // The base set-up has to come first, as the peer and the link are used right after it.
    StrainGagePeerTest::SetUp();
    // Answers the eight set-up writes without scripting them; their content is not checked here.
    peer().SetResponder([](const Bytes& request) { return Answer(request); });
    for (int channel = 0; channel < 4; ++channel) {
      ASSERT_EQ(Program53xExcitation(kChassis, kBoard, kType531, channel, 0), 0);
      ASSERT_EQ(Program53xExcitationEnable(kChassis, kBoard, kType531, channel, 1), 0);
    }
    // Removes the automatic answers so that the frames scripted by the tests are matched again.
    // Left in place, it would answer wrong writes as well.
    peer().SetResponder(nullptr);
  }
};

TEST_F(StrainGageExcitation, EnableZeroSetsTheDisableBit) {
  // The enable flag is stored inverted: bit 25 set turns channel 1 off, and enabling it again
  // clears the bit and gives back the starting word.
  ExpectWrite(kExcitationWrite, kTwoVoltsOn | (1u << 25));
  ExpectWrite(kExcitationWrite, kTwoVoltsOn);
  EXPECT_EQ(Program53xExcitationEnable(kChassis, kBoard, kType531, 1, 0), 0);
  EXPECT_EQ(Program53xExcitationEnable(kChassis, kBoard, kType531, 1, 1), 0);
}

TEST_F(StrainGageExcitation, VoltageReplacesTheChannelsOneHotBit) {
  ExpectWrite(kExcitationWrite, (kTwoVoltsOn & ~(1u << 6)) | (1u << 9));
  // The second write still carries channel 2's bit 9 from the first, because changes add up in the
  // library's copy. Channel 0 moves from bit 19 to bit 21, index 2 counted from its lowest voltage
  // bit.
  ExpectWrite(kExcitationWrite, (kTwoVoltsOn & ~((1u << 6) | (1u << 19))) | (1u << 9) | (1u << 21));
  EXPECT_EQ(Program53xExcitation(kChassis, kBoard, kType531, 2, 3), 0);
  EXPECT_EQ(Program53xExcitation(kChassis, kBoard, kType531, 0, 2), 0);
}

TEST_F(StrainGageExcitation, ReadsLeaveTheImageAlone) {
  ExpectRead(kExcitationWrite, LittleEndian32(kAllOnes));
  ExpectRead(kExcitationWrite, LittleEndian32(kAllOnes));
  // Had either read of all ones been stored, this write would carry those ones. It holds the
  // starting word plus channel 3's disable bit, 23.
  ExpectWrite(kExcitationWrite, kTwoVoltsOn | (1u << 23));
  int voltage = kUntouched;
  int enable = kUntouched;
  EXPECT_EQ(Get53xExcitation(kChassis, kBoard, kType531, 3, &voltage), 0);
  EXPECT_EQ(voltage, kUntouched);  // four voltage bits set match no index
  EXPECT_EQ(Get53xExcitationEnable(kChassis, kBoard, kType531, 3, &enable), 0);
  EXPECT_EQ(enable, 0);
  EXPECT_EQ(Program53xExcitationEnable(kChassis, kBoard, kType531, 3, 0), 0);
}

TEST_F(StrainGageSettings, ExcitationDecodesOneHotVoltageAndInvertedEnable) {
  struct Case {
    std::uint32_t word;
    int channel;
    int voltage;
    int enable;
  };
  // Voltage index 0 is the channel's lowest voltage bit. Channel 1's bits are not adjacent: index
  // 0 is bit 10 and index 1 is bit 16. With no voltage bit or with two, the voltage stays
  // unwritten while the enable flag is still decoded.
  const Case cases[] = {
      {1u << 22, 0, 3, 1},
      {(1u << 16) | (1u << 25), 1, 1, 0},
      {1u << 8, 2, 2, 1},
      {(1u << 2) | (1u << 23), 3, 0, 0},
      {(1u << 17) | (1u << 18), 1, kUntouched, 1},  // two voltage bits
      {~0x0007F000u & ~(0x3Cu), 3, kUntouched, 0},  // no voltage bit of channel 3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "word " << std::hex << c.word << " channel " << c.channel);
    int voltage = kUntouched;
    int enable = kUntouched;
    // Scripted twice because each of the two getters makes its own read of the register.
    ExpectRead(kExcitationWrite, LittleEndian32(c.word));
    ExpectRead(kExcitationWrite, LittleEndian32(c.word));
    EXPECT_EQ(Get53xExcitation(kChassis, kBoard, kType531, c.channel, &voltage), 0);
    EXPECT_EQ(Get53xExcitationEnable(kChassis, kBoard, kType531, c.channel, &enable), 0);
    EXPECT_EQ(voltage, c.voltage);
    EXPECT_EQ(enable, c.enable);
  }
}

TEST_F(StrainGageSettings, CalibrationReadKeepsOnlyTheChannelsShuntBits) {
  ExpectRead(kCalibrationWrite, LittleEndian32(kAllOnes));
  // The read keeps channel 1's pair, bits 24 and 23, out of all ones, and shunt 2 on channel 3
  // adds bit 19. The last call then picks shunt 2 for channel 1, which clears bit 24 and keeps 23.
  ExpectWrite(kCalibrationWrite, (1u << 24) | (1u << 23) | (1u << 19));
  ExpectWrite(kCalibrationWrite, (1u << 23) | (1u << 19));
  int shunt = kUntouched;
  EXPECT_EQ(Get53xCalibration(kChassis, kBoard, kType531, 1, &shunt), 0);
  EXPECT_EQ(shunt, kUntouched) << "both shunt bits match no index";
  EXPECT_EQ(Program53xCalibration(kChassis, kBoard, kType531, 3, 2), 0);
  EXPECT_EQ(Program53xCalibration(kChassis, kBoard, kType531, 1, 2), 0);
}

TEST_F(StrainGageSettings, CalibrationDecodesHighAndLow) {
  struct Case {
    std::uint32_t word;
    int channel;
    int shunt;
  };
  // Each channel has two bits, at 26 and 25 less twice the channel number: the upper one reads as
  // 1, the lower as 2, neither as 0. For channel 3 the lower one is bit 19.
  const Case cases[] = {
      {1u << 26, 0, 1}, {1u << 25, 0, 2}, {1u << 22, 2, 1}, {1u << 19, 3, 2}, {~(3u << 23), 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "word " << std::hex << c.word << " channel " << c.channel);
    int shunt = kUntouched;
    ExpectRead(kCalibrationWrite, LittleEndian32(c.word));
    EXPECT_EQ(Get53xCalibration(kChassis, kBoard, kType531, c.channel, &shunt), 0);
    EXPECT_EQ(shunt, c.shunt);
  }
}

// Scripted after each refused call: had the call sent anything, the peer would see
// that frame first and report it.
TEST_F(StrainGageSettings, ArgumentsOutOfRangeSendNothing) {
  int out = kUntouched;
  // The initialisers run in order, before anything is scripted. The gain call with channel 9 is
  // refused for its gain of -1, not for its channel. The getters share out, so a write by any of
  // them would show in the check below.
  const int refused[] = {
      Program53xGain(kChassis, kBoard, kType531, 0, 10),
      Program53xGain(kChassis, kBoard, kType531, 9, -1),
      Program53xCoupling(kChassis, kBoard, kType531, 2),
      Program53xFilterBypass(kChassis, kBoard, kType531, 4, 1),
      Program53xFilterBypass(kChassis, kBoard, kType531, 0, 2),
      Get53xFilterBypass(kChassis, kBoard, kType531, -1, &out),
      Program53xExcitation(kChassis, kBoard, kType531, 0, 4),
      Program53xExcitation(kChassis, kBoard, kType531, 4, 0),
      Get53xExcitation(kChassis, kBoard, kType531, 31, &out),
      Program53xExcitationEnable(kChassis, kBoard, kType531, 1, 2),
      Get53xExcitationEnable(kChassis, kBoard, kType531, 4, &out),
      Program53xCalibration(kChassis, kBoard, kType531, 0, 3),
      Get53xCalibration(kChassis, kBoard, kType531, -4, &out),
  };
  for (std::size_t i = 0; i < std::size(refused); ++i)
    EXPECT_EQ(refused[i], QRV53X_INVALID_ARGUMENT) << "call " << i;
  EXPECT_EQ(out, kUntouched);
  ExpectRead(kCouplingBypassWrite, LittleEndian32(0));
  EXPECT_EQ(Get53xCoupling(kChassis, kBoard, kType531, &out), 0);
}

}  // namespace
}  // namespace qrv500::test
