#include "module_arithmetic/cutoff_code.h"

#include <cmath>

namespace qrv500::strain {

namespace {

constexpr double kStepsPerScale = 16.0;

}  // namespace

double CutoffOfSteps(double steps, double scale) { return steps * scale / kStepsPerScale; }

std::optional<double> CutoffSteps(double cutoff_hz, double scale) {
  const double steps = cutoff_hz * kStepsPerScale / scale;
  if (!std::isfinite(steps) || steps < 0.0) return std::nullopt;
  double whole = std::trunc(steps);
  // Far above the code range the neighbours are of no interest.
  if (whole > double{kCutoffCodeSteps}) return whole;
  // The division may round across a whole count in either direction; the read-back
  // values decide.
  if (CutoffOfSteps(whole, scale) > cutoff_hz)
    whole -= 1.0;
  else if (CutoffOfSteps(whole + 1.0, scale) <= cutoff_hz)
    whole += 1.0;
  return whole;
}

std::uint32_t CutoffCode(double cutoff_hz, double scale) {
  const auto steps = CutoffSteps(cutoff_hz, scale);
  if (!steps) return 0;
  // fmod of an integral double is exact, so this is the low 12 bits of any size of
  // step count without converting an out-of-range value.
  return static_cast<std::uint32_t>(std::fmod(*steps, double{kCutoffCodeSteps}));
}

// CutoffSteps gives 4096 exactly from the cut-off of code 4096 on, and less below it.
double HighestCutoffWithCode(double scale) {
  return std::nextafter(CutoffOfSteps(double{kCutoffCodeSteps}, scale), 0.0);
}

bool HasCutoffCode(double cutoff_hz, double scale) {
  return cutoff_hz >= 0.0 && cutoff_hz <= HighestCutoffWithCode(scale);
}

double ReportedCutoff(double cutoff_hz, double scale) {
  const std::uint32_t code = CutoffCode(cutoff_hz, scale);
  const std::uint32_t reported = code >> kFcReadCodeShift << kFcReadCodeShift;
  return CutoffOfSteps(static_cast<double>(reported), scale);
}

std::uint32_t FcWriteWord(int channel, std::uint32_t code) {
  return kFcChannelSelect[channel] | kFcWriteCode.Place(0, code);
}

double CutoffOfReadWord(std::uint16_t word, double scale) {
  const std::uint32_t code = kFcReadCode.Get(word) << kFcReadCodeShift;
  return CutoffOfSteps(static_cast<double>(code), scale);
}

}  // namespace qrv500::strain
