#include "module_arithmetic/cutoff_code.h"

#include <cmath>

namespace qrv500::strain {

namespace {

// A cut-off read back is its code times scale / 16 with a rounding error that can put
// it a hair below the code (on the 533 scale, for one code in eleven). Reaching up by a
// millionth of a step lets a value read back program the code it came from.
constexpr double kStepTolerance = 1e-6;

constexpr double kStepsPerScale = 16.0;

double Steps(double cutoff_hz, double scale) { return cutoff_hz * kStepsPerScale / scale; }

}  // namespace

std::uint32_t CutoffCode(double cutoff_hz, double scale) {
  const double steps = Steps(cutoff_hz, scale);
  if (!std::isfinite(steps) || steps < 0.0) return 0;
  // fmod of an integral double is exact, so this is the low 12 bits of any size of
  // integer part without converting an out-of-range value.
  const double whole = std::trunc(steps + kStepTolerance);
  return static_cast<std::uint32_t>(std::fmod(whole, double{kCutoffCodeSteps}));
}

bool HasCutoffCode(double cutoff_hz, double scale) {
  const double steps = Steps(cutoff_hz, scale);
  return std::isfinite(steps) && steps >= 0.0 && steps < double{kCutoffCodeSteps};
}

double ReportedCutoff(double cutoff_hz, double scale) {
  const std::uint32_t code = CutoffCode(cutoff_hz, scale);
  const std::uint32_t reported = code >> kFcReadCodeShift << kFcReadCodeShift;
  return static_cast<double>(reported) * scale / kStepsPerScale;
}

std::uint32_t FcWriteWord(int channel, std::uint32_t code) {
  return kFcChannelSelect[channel] | kFcWriteCode.Place(0, code);
}

double CutoffOfReadWord(std::uint16_t word, double scale) {
  const std::uint32_t code = kFcReadCode.Get(word) << kFcReadCodeShift;
  return static_cast<double>(code) * scale / kStepsPerScale;
}

}  // namespace qrv500::strain
