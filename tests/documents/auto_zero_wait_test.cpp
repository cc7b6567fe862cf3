#include <gtest/gtest.h>

#include <ctime>

#include "straingage/auto_zero_timing.h"

namespace qrv500::documents {
namespace {

// The poll spacing of a real calibration: at least a second, and asleep meanwhile.
TEST(StrainGageDocumentAutoZeroWait, SleepsOneToTwoSecondsWithoutSpinning) {
  const auto started = std::chrono::steady_clock::now();
  const std::clock_t cpu_started = std::clock();
  WaitOneToTwoSeconds();
  const double cpu_seconds = static_cast<double>(std::clock() - cpu_started) / CLOCKS_PER_SEC;
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(990));
  EXPECT_LT(cpu_seconds, 0.2);
}

}  // namespace
}  // namespace qrv500::documents
