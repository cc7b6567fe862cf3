// The filter library against the simulated chassis: what is programmed reads back.
#include <gtest/gtest.h>

#include <array>

#include "qrv500wcom.h"
#include "qrv52xw.h"
#include "simulated_chassis.h"

namespace qrv500::test {
namespace {

// Address 0, board 3 and the 521 behind type 12 must agree with the "0:3=521" that chassis_ is
// built from; change one without the other and the calls reach a slot with no such board.
constexpr int kAddress = 0;
constexpr int kBoard = 3;
constexpr int kType = 12;  // 521

// Neighbouring synthesisable clocks lie at most 0.92% apart, so the nearest is within
// half of that.
constexpr double kSynthesisResolution = 0.0046;

// The rows with clock sources 8 and 10 carry 0.0 as cutoff_hz; it is passed when programming but
// not compared on reading back.
struct ChannelSetting {
  int gain;
  int filter_type;
  int clock_source;
  double cutoff_hz;
};

// Channel 3 shares Clock 0 with channel 0 at the same filter clock; channels 5 and 7
// run on external inputs, whose frequency the module never knows.
constexpr std::array<ChannelSetting, 8> kChannels{{
    {0, 0, 0, 1000.0},
    {3, 1, 1, 20.0},
    {5, 0, 2, 12345.6},
    {9, 0, 0, 1000.0},
    {7, 1, 4, 0.5},
    {2, 0, 10, 0.0},
    {4, 1, 6, 150000.0},
    {8, 0, 8, 0.0},
}};

// Negative, so it matches no cutoff in the table, not even the 0.0 rows: finding it after a read
// means the call left the out argument alone.
constexpr double kUntouched = -1.0;

class FilterEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(InitializeQRV500Communication(0), 0); }
  void TearDown() override { TerminateQRV500Communication(); }

  SimulatedChassis chassis_{"0:3=521"};
};

// Programming is finished for the whole module before the first read, so a later write that
// disturbed an earlier channel's bits in a shared register shows up as a wrong reading.
TEST_F(FilterEndToEnd, ProgrammedSettingsReadBack) {
  for (int c = 0; c < 8; ++c) {
    const ChannelSetting& s = kChannels[c];
    ASSERT_EQ(Program52xChannel(kAddress, kBoard, kType, c, s.gain, s.filter_type,
                                s.clock_source, s.cutoff_hz),
              0)
        << "channel " << c;
  }
  ASSERT_EQ(Program52xReferenceA(kAddress, kBoard, kType, 1), 0);
  ASSERT_EQ(Program52xReferenceB(kAddress, kBoard, kType, 0), 0);
  ASSERT_EQ(Program52xPacerClock(kAddress, kBoard, kType, 200), 0);
  ASSERT_EQ(Program52xCoupling(kAddress, kBoard, kType, 1), 0);
  ASSERT_EQ(Program52xOutputMUX(kAddress, kBoard, kType, 1, 6), 0);
  ASSERT_EQ(Program52xBite(kAddress, kBoard, kType, 1, 1, 5), 0);

  for (int c = 0; c < 8; ++c) {
    SCOPED_TRACE(testing::Message() << "channel " << c);
    const ChannelSetting& s = kChannels[c];
    int gain = -1, type = -1, source = 0;
    double cutoff = kUntouched;
    ASSERT_EQ(Get52xChannel(kAddress, kBoard, kType, c, &gain, &type, &source, &cutoff), 0);
    EXPECT_EQ(gain, s.gain);
    EXPECT_EQ(type, s.filter_type);
    EXPECT_EQ(source, s.clock_source);
    // The tolerance scales with the request because a synthesised clock lands only near it:
    // 12345.6 Hz may read back up to about 56.8 Hz off, 1000 Hz up to 4.6 Hz. For sources 8 and
    // up, success still comes back but the cutoff is not written.
    if (s.clock_source < 8)
      EXPECT_NEAR(cutoff, s.cutoff_hz, s.cutoff_hz * kSynthesisResolution);
    else
      EXPECT_EQ(cutoff, kUntouched);
  }
  // Starting from -1 matters most for reference_b, whose expected reading is 0: a getter that
  // returned success without writing would otherwise pass.
  int reference_a = -1, reference_b = -1, pacer = -1, coupling = -1, mode = -1, output = -1;
  EXPECT_EQ(Get52xReferenceA(kAddress, kBoard, kType, &reference_a), 0);
  EXPECT_EQ(Get52xReferenceB(kAddress, kBoard, kType, &reference_b), 0);
  EXPECT_EQ(Get52xPacerClock(kAddress, kBoard, kType, &pacer), 0);
  EXPECT_EQ(Get52xCoupling(kAddress, kBoard, kType, &coupling), 0);
  EXPECT_EQ(Get52xOutputMUX(kAddress, kBoard, kType, &mode, &output), 0);
  EXPECT_EQ(reference_a, 1);
  EXPECT_EQ(reference_b, 0);
  EXPECT_EQ(pacer, 200);
  EXPECT_EQ(coupling, 1);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(output, 6);
  int enable = -1, selector = -1, bite_channel = -1;
  EXPECT_EQ(Get52xBite(kAddress, kBoard, kType, &enable, &selector, &bite_channel), 0);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(selector, 1);
  EXPECT_EQ(bite_channel, 5);
}

// Slot 5 does not appear in the string the chassis was built from, so the error comes back as the
// chassis's answer, and the out argument has to keep its -1.
TEST_F(FilterEndToEnd, EmptySlotIsTheChassisErrorAnswer) {
  int pacer = -1;
  EXPECT_EQ(Get52xPacerClock(kAddress, 5, kType, &pacer), -87);  // no board detected
  EXPECT_EQ(pacer, -1);
}

}  // namespace
}  // namespace qrv500::test
