#include "module_arithmetic/frequency_synthesis.h"

#include <cmath>

namespace qrv500::filter {

namespace {

// Filter clocks above each bound take the code of its position.
constexpr std::array<double, 3> kPrescalerBoundsHz{160000.0, 10000.0, 625.0};

constexpr double kMhz = 1e6;

// The filter clocks at which the VCO meets the top of an octave, 2 * kVcoLowHz, are
// this times a power of two.
constexpr double kOctaveTopClockHz = 2.0 * kVcoLowHz / kGeneratorPostDivider;

// A search from an edge down meets the word within a few steps of rounding.
constexpr int kEdgeSteps = 16;

// The edge under which the clock of a cut-off that does not report itself must lie.
double EdgeUnder(double filter_clock_hz) {
  if (filter_clock_hz > kHighestFilterClockHz) return kHighestFilterClockHz;
  double edge = std::ldexp(kOctaveTopClockHz, std::ilogb(filter_clock_hz / kOctaveTopClockHz));
  if (edge > filter_clock_hz) edge /= 2.0;
  return edge;
}

}  // namespace

int PrescalerCode(double filter_clock_hz) {
  int code = 0;
  for (double bound : kPrescalerBoundsHz) {
    if (filter_clock_hz > bound) return code;
    ++code;
  }
  return code;
}

SynthesisCandidate NearestCandidate(double vco_hz) {
  SynthesisCandidate best{kFeedbackMin, kReferenceDividerMin, 0.0};
  double best_error = kVcoHighHz;
  // From the top down with a strict comparison, so a tie keeps the larger n and l.
  for (int n = kFeedbackMax; n >= kFeedbackMin; --n) {
    for (int l = kReferenceDividerMax; l >= kReferenceDividerMin; --l) {
      const double m = n * kReferenceHz / l;
      const double error = std::fabs(m - vco_hz);
      if (error < best_error) {
        best_error = error;
        best = {n, l, m};
      }
    }
  }
  return best;
}

int VcoBand(double vco_hz) {
  int band = 0;
  for (int i = 1; i < static_cast<int>(kVcoBandThresholdsMhz.size()); ++i)
    if (vco_hz >= kVcoBandThresholdsMhz[i] * kMhz) band = i;
  return band;
}

std::uint32_t SynthesisWord(double filter_clock_hz) {
  // Also refuses NaN, zero and negative clocks, which would double forever below.
  if (!(filter_clock_hz > 0.0)) return kNoFrequencyWord;
  double vco = kPrescalerDivisors[PrescalerCode(filter_clock_hz)] * filter_clock_hz *
               kGeneratorPostDivider;
  if (vco > kVcoHighHz) return kNoFrequencyWord;
  int octaves = 0;
  for (; vco < kVcoLowHz; ++octaves) {
    if (octaves == kMaxOctaves) return kNoFrequencyWord;
    vco *= 2.0;
  }
  const SynthesisCandidate best = NearestCandidate(vco);
  using namespace word_field;
  std::uint32_t word = kAlwaysSet;
  word = kReferenceDivider.Place(word, static_cast<std::uint32_t>(best.reference_divider - 2));
  word = kOctaves.Place(word, static_cast<std::uint32_t>(octaves));
  word = kFeedback.Place(word, static_cast<std::uint32_t>(best.feedback - 3));
  return kBand.Place(word, static_cast<std::uint32_t>(VcoBand(best.vco_hz)));
}

double CutoffOfWord(std::uint32_t word, double prescaler_divisor, double clock_ratio) {
  using namespace word_field;
  const double n = kFeedback.Get(word) + 3.0;
  const double l = kReferenceDivider.Get(word) + 2.0;
  const double generator_hz = n * kReferenceHz / l / kGeneratorPostDivider;
  const double filter_clock_hz = std::ldexp(generator_hz, -static_cast<int>(kOctaves.Get(word)));
  return filter_clock_hz / prescaler_divisor / clock_ratio;
}

double ReportedCutoffOfClock(double filter_clock_hz, double clock_ratio) {
  const auto code = static_cast<std::size_t>(PrescalerCode(filter_clock_hz));
  return CutoffOfWord(SynthesisWord(filter_clock_hz), kPrescalerDivisors[code], clock_ratio);
}

double CutoffThatReports(double reported_cutoff_hz, double clock_ratio) {
  const auto reports = [&](double cutoff_hz) {
    return ReportedCutoffOfClock(clock_ratio * cutoff_hz, clock_ratio) == reported_cutoff_hz;
  };
  if (!(reported_cutoff_hz > 0.0) || !std::isfinite(reported_cutoff_hz) || reports(reported_cutoff_hz))
    return reported_cutoff_hz;
  double cutoff_hz = EdgeUnder(clock_ratio * reported_cutoff_hz) / clock_ratio;
  for (int step = 0; step < kEdgeSteps; ++step, cutoff_hz = std::nextafter(cutoff_hz, 0.0))
    if (reports(cutoff_hz)) return cutoff_hz;
  return reported_cutoff_hz;
}

}  // namespace qrv500::filter
