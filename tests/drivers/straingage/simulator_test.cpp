// End to end: a 531 and a 533 of the simulated chassis programmed and read back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "named_case.h"
#include "qrv500wcom.h"
#include "qrv53xw.h"
#include "simulated_chassis.h"

namespace qrv500::test {
namespace {

using test::operator<<;

constexpr int kChassis = 2;
// Chassis 2 holds a 531 on board 1 and a 533 on board 3; the chassis number must match kChassis
// and the boards those of the cases at the end.
constexpr char kRack[] = "2:1=531,2:3=533";

struct ModuleCase {
  const char* name;
  int board;
  int module_type;
  // Hertz per 16 code steps: on a 531, code 3200 is 3200 * 5 / 16 = 1000 Hz.
  double scale;
};

using PerChannel = std::array<int, 4>;

// Arrays hold one value per channel, the plain integers one per module. The cut-off is kept as a
// code, since its value in hertz depends on the module's scale.
struct Settings {
  PerChannel gain, cutoff_code, bypass, voltage, enable, shunt;
  int coupling, mode, output_channel, bite_enable, bite_selector, bite_channel;
};

// Apart from the BITE enable, each value differs between the two sets, so the second run has to
// replace what the first left behind. BITE stays enabled because a read with it off does not
// deliver the selector and channel.
const Settings kSettings[] = {
    {.gain = {9, 4, 0, 7},
     .cutoff_code = {3200, 16, 4095, 1001},
     .bypass = {1, 0, 1, 0},
     .voltage = {3, 0, 2, 1},
     .enable = {0, 1, 1, 0},
     .shunt = {2, 0, 1, 2},
     .coupling = 1,
     .mode = 2,
     .output_channel = 3,
     .bite_enable = 1,
     .bite_selector = 1,
     .bite_channel = 6},
    {.gain = {8, 5, 6, 1},
     .cutoff_code = {28, 56, 108, 112},
     .bypass = {0, 1, 0, 1},
     .voltage = {1, 2, 3, 0},
     .enable = {1, 0, 0, 1},
     .shunt = {0, 1, 2, 1},
     .coupling = 0,
     .mode = 1,
     .output_channel = 7,
     .bite_enable = 1,
     .bite_selector = 0,
     .bite_channel = 0},
};

class StrainGageSimulator : public ::testing::TestWithParam<ModuleCase> {
 protected:
  // The chassis is a member of the fixture, so it exists before the link is opened here, and
  // TearDown closes the link before the chassis is destroyed.
  void SetUp() override { ASSERT_EQ(InitializeQRV500Communication(0), 0); }
  void TearDown() override { TerminateQRV500Communication(); }

  int Board() const { return GetParam().board; }
  int Type() const { return GetParam().module_type; }
  // Half a step above the code's own cut-off, so that no rounding can move it.
  double CutoffOfCode(int code) const { return (code + 0.5) * GetParam().scale / 16.0; }

  // Asks the simulated module directly, because the driver's read drops the two lowest bits of the
  // code.
  std::uint16_t SimulatedCode(int channel) {
    std::uint16_t code = 0;
    chassis_.With(
        [&](sim::Chassis& c) { code = c.ModuleAt(kChassis, Board())->CutOffCode(channel); });
    return code;
  }

  // In the order a strain gage document programs its module.
  void Program(const Settings& s) {
    // A failed ASSERT only leaves this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    // Coupling and bypass share a register, as do output and BITE, and excitation voltage and
    // enable; each later write must keep what the earlier one placed.
    const int a = kChassis, b = Board(), t = Type();
    for (int c = 0; c < 4; ++c) ASSERT_EQ(Program53xGain(a, b, t, c, s.gain[c]), 0);
    for (int c = 0; c < 4; ++c)
      ASSERT_EQ(Program53xFilterFc(a, b, t, c, CutoffOfCode(s.cutoff_code[c])), 0);
    ASSERT_EQ(Program53xCoupling(a, b, t, s.coupling), 0);
    ASSERT_EQ(Program53xOutputMUX(a, b, t, s.mode, s.output_channel), 0);
    ASSERT_EQ(Program53xBite(a, b, t, s.bite_enable, s.bite_selector, s.bite_channel), 0);
    for (int c = 0; c < 4; ++c) ASSERT_EQ(Program53xFilterBypass(a, b, t, c, s.bypass[c]), 0);
    for (int c = 0; c < 4; ++c) ASSERT_EQ(Program53xExcitation(a, b, t, c, s.voltage[c]), 0);
    for (int c = 0; c < 4; ++c) ASSERT_EQ(Program53xExcitationEnable(a, b, t, c, s.enable[c]), 0);
    for (int c = 0; c < 4; ++c) ASSERT_EQ(Program53xCalibration(a, b, t, c, s.shunt[c]), 0);
  }

  // Every setting read back; cut-offs as Hz.
  void Read(Settings& s, std::array<double, 4>& cutoff_hz) {
    const int a = kChassis, b = Board(), t = Type();
    for (int c = 0; c < 4; ++c) {
      ASSERT_EQ(Get53xGain(a, b, t, c, &s.gain[c]), 0);
      ASSERT_EQ(Get53xFilterFc(a, b, t, c, &cutoff_hz[c]), 0);
      ASSERT_EQ(Get53xFilterBypass(a, b, t, c, &s.bypass[c]), 0);
      ASSERT_EQ(Get53xExcitation(a, b, t, c, &s.voltage[c]), 0);
      ASSERT_EQ(Get53xExcitationEnable(a, b, t, c, &s.enable[c]), 0);
      ASSERT_EQ(Get53xCalibration(a, b, t, c, &s.shunt[c]), 0);
    }
    ASSERT_EQ(Get53xCoupling(a, b, t, &s.coupling), 0);
    ASSERT_EQ(Get53xOutputMUX(a, b, t, &s.mode, &s.output_channel), 0);
    ASSERT_EQ(Get53xBite(a, b, t, &s.bite_enable, &s.bite_selector, &s.bite_channel), 0);
  }

  SimulatedChassis chassis_{kRack};
};

// Both sets run against the same chassis without a reset between them. The cut-off is checked
// twice: the module must hold the exact code, while the read gives it with the two lowest bits
// dropped, so 1001 comes back as 1000, or 312.5 Hz on a 531.
TEST_P(StrainGageSimulator, EverySettingReadsBackAsProgrammed) {
  for (std::size_t set = 0; set < std::size(kSettings); ++set) {
    SCOPED_TRACE("settings " + std::to_string(set));
    const Settings& wrote = kSettings[set];
    ASSERT_NO_FATAL_FAILURE(Program(wrote));
    Settings read{};
    std::array<double, 4> cutoff_hz{};
    ASSERT_NO_FATAL_FAILURE(Read(read, cutoff_hz));
    EXPECT_EQ(read.gain, wrote.gain);
    EXPECT_EQ(read.bypass, wrote.bypass);
    EXPECT_EQ(read.voltage, wrote.voltage);
    EXPECT_EQ(read.enable, wrote.enable);
    EXPECT_EQ(read.shunt, wrote.shunt);
    EXPECT_EQ(read.coupling, wrote.coupling);
    EXPECT_EQ(read.mode, wrote.mode);
    EXPECT_EQ(read.output_channel, wrote.output_channel);
    EXPECT_EQ(read.bite_enable, wrote.bite_enable);
    EXPECT_EQ(read.bite_selector, wrote.bite_selector);
    EXPECT_EQ(read.bite_channel, wrote.bite_channel);
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE("channel " + std::to_string(c));
      EXPECT_EQ(SimulatedCode(c), wrote.cutoff_code[c]);
      // The module reports the code to four steps.
      EXPECT_DOUBLE_EQ(cutoff_hz[c], (wrote.cutoff_code[c] & ~3) * GetParam().scale / 16.0);
    }
  }
}

// The second write passes on the value just read, without the half step that CutoffOfCode adds.
// Plain truncation could turn a value a hair under 28 into 27, so the conversion has to absorb
// that rounding. The codes are multiples of four, so the read itself loses nothing.
TEST_P(StrainGageSimulator, CutOffReadBackProgramsTheCodeItCameFrom) {
  const int a = kChassis, b = Board(), t = Type();
  // Codes 28 to 112 are among those whose cut-off, computed back on the 533 scale, falls
  // a hair below the code.
  for (int code : {28, 56, 108, 112, 1000, 4092}) {
    SCOPED_TRACE("code " + std::to_string(code));
    ASSERT_EQ(Program53xFilterFc(a, b, t, 1, CutoffOfCode(code)), 0);
    double cutoff_hz = 0.0;
    ASSERT_EQ(Get53xFilterFc(a, b, t, 1, &cutoff_hz), 0);
    ASSERT_EQ(Program53xFilterFc(a, b, t, 1, cutoff_hz), 0);
    EXPECT_EQ(SimulatedCode(1), code);
  }
}

TEST_P(StrainGageSimulator, AutomaticZeroRunsUntilTheModuleFinishes) {
  const int a = kChassis, b = Board(), t = Type();
  chassis_.With([&](sim::Chassis& c) {
    // Channel 2 reports busy for two polls and then finishes with result 3.
    c.ModuleAt(kChassis, b)->SetAutoZero(2, {.busy_polls = 2, .result = 3});
  });
  ASSERT_EQ(Program53xEnableAutoCal(a, b, t, 2), 0);
  std::vector<int> busy_at_poll;
  int in_progress = 1;
  int result = -1;
  // The limit of ten polls turns a module that stays busy into a failed comparison instead of an
  // endless loop.
  while (in_progress != 0 && busy_at_poll.size() < 10) {
    ASSERT_EQ(Get53xAutoCalStatus(a, b, t, &in_progress, &result), 0);
    // Stores 0 or 1, whatever nonzero value the driver reports for busy.
    busy_at_poll.push_back(in_progress != 0);
  }
  EXPECT_EQ(busy_at_poll, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(result, 3);
  ASSERT_EQ(Program53xResetAutoCal(a, b, t), 0);
  ASSERT_EQ(Program53xAutoCalDAC(a, b, t), 0);
  chassis_.With([&](sim::Chassis& c) {
    const sim::Module& module = *c.ModuleAt(kChassis, b);
    EXPECT_EQ(module.AutoZeroStarts(), std::vector<int>{2});
    EXPECT_EQ(module.AutoZeroResets(), 1);
    // Registers are looked up by their write command; 33 is the one Program53xAutoCalDAC writes.
    EXPECT_EQ(module.Register(33), 0x00100000u);
  });
}

// An error answer with code n becomes status -54 - n, so code 33 gives -87 and code 34 gives -88.
// The output keeps its -1.
TEST_P(StrainGageSimulator, ChassisErrorsBecomeTheirStatus) {
  int gain = -1;
  EXPECT_EQ(Get53xGain(kChassis, 7, Type(), 0, &gain), -54 - 33) << "no module on board 7";
  // Picks the other valid type, so the driver's own argument check passes and the refusal comes
  // from the chassis.
  const int other_type = Type() == 24 ? 26 : 24;
  EXPECT_EQ(Program53xFilterFc(kChassis, Board(), other_type, 0, 100.0), -54 - 34)
      << "the module there is of another type";
  EXPECT_EQ(gain, -1);
}

INSTANTIATE_TEST_SUITE_P(Modules, StrainGageSimulator,
                         ::testing::Values(ModuleCase{"Model531", 1, 24, 5.0},
                                           ModuleCase{"Model533", 3, 26, 185.17}),
                         CaseName());

}  // namespace
}  // namespace qrv500::test
