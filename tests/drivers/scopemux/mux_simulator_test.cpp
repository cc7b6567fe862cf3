// End to end: the simulated chassis's 540 takes every command and keeps what it was sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qrv500wcom.h"
#include "qrv540w.h"
#include "simulated_chassis.h"

namespace qrv500::test {
namespace {

constexpr int kSyncEnable = 28;
constexpr int kChannelSequence = 29;
constexpr int kDiagnosticMode = 31;

class ScopeMuxSimulator : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(InitializeQRV500Communication(0), 0); }
  void TearDown() override { TerminateQRV500Communication(); }

  // The value is copied out inside the callback, so the tests hold no reference into the chassis
  // after With returns.
  std::uint64_t MuxRegister(int chassis_address, int command) {
    std::uint64_t value = 0;
    chassis_.With(
        [&](sim::Chassis& c) { value = c.Multiplexer(chassis_address).Register(command); });
    return value;
  }

  // Chassis 0 and 3 are both present because the tests send diagnostic modes to 0 and the
  // multiplexer settings to 3.
  SimulatedChassis chassis_{"0:1=531,3:0=521"};
};

TEST_F(ScopeMuxSimulator, ReportsEachDiagnosticModeItWasSent) {
  for (int mode = 0; mode <= 8; ++mode) {
    ASSERT_EQ(Program540DiagnosticMode(mode), 0) << "mode " << mode;
    EXPECT_EQ(MuxRegister(0, kDiagnosticMode), static_cast<std::uint64_t>(mode));
  }
  // The loop ends at mode 8, so reading 5 here proves that this call stored its low byte and that
  // nothing is left over.
  ASSERT_EQ(Program540DiagnosticMode(0x105), 0);
  EXPECT_EQ(MuxRegister(0, kDiagnosticMode), 5u);
}

TEST_F(ScopeMuxSimulator, MultiplexerKeepsSyncEnableAndSequence) {
  const std::vector<std::uint8_t> sequence = {3, 1, 4, 1, 5};
  ASSERT_EQ(Program540MuxSyncEnable(3, 1), 0);
  ASSERT_EQ(
      Program540MuxChannelSequence(3, static_cast<signed char>(sequence.size()), sequence.data()),
      0);
  EXPECT_EQ(MuxRegister(3, kSyncEnable), 1u);
  chassis_.With([&](sim::Chassis& c) {
    // Comparing the whole vector checks length and order as well as content, including the
    // repeated 1.
    EXPECT_EQ(c.Multiplexer(3).RegisterBytes(kChannelSequence), sequence);
  });
}

}  // namespace
}  // namespace qrv500::test
