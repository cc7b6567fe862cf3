// A filter channel's clock: the clock-to-cut-off ratio of its filter type, the prescaler
// that divides a clock generator's output, and the generator's 32-bit frequency word.
//
// Contract: pure functions of their arguments, in IEEE double, no state and no I/O; the
// filter driver programs and reads the modules with them, and the documents and tools
// predict from them what a module reports. Frequencies are in Hz.
#pragma once

#include <array>
#include <cstdint>

#include "module_arithmetic/bit_field.h"

namespace qrv500::filter {

// Filter clock = ratio * cut-off, by filter type index: 0 Elliptic 50, 1 Linear Phase 100.
inline constexpr std::array<double, 2> kClockRatios{50.0, 100.0};

// The ratio of filter type index filter_type; any index but 0 has the Linear Phase ratio.
constexpr double ClockRatio(int filter_type) { return kClockRatios[filter_type == 0 ? 0 : 1]; }

// By prescaler code 0 to 3.
inline constexpr std::array<double, 4> kPrescalerDivisors{1.0, 16.0, 256.0, 4096.0};

// The code for filter clock f (Hz): a frequency on a threshold takes the larger
// divisor. A NaN or negative f takes code 3, an infinite one code 0.
int PrescalerCode(double filter_clock_hz);

inline constexpr double kReferenceHz = 22.1184e6;
inline constexpr double kGeneratorPostDivider = 4.0;
inline constexpr double kVcoLowHz = 40e6;   // the octave count doubles up to this
inline constexpr double kVcoHighHz = 120e6;
inline constexpr int kMaxOctaves = 7;
inline constexpr int kFeedbackMin = 4, kFeedbackMax = 130;       // n
inline constexpr int kReferenceDividerMin = 11, kReferenceDividerMax = 55;  // l

// Lower edge of each VCO band in MHz; each is exact in single precision.
inline constexpr std::array<float, 15> kVcoBandThresholdsMhz{
    40.0f, 42.5f, 47.5f, 53.5f, 58.5f, 62.5f, 68.5f, 76.0f,
    82.0f, 87.0f, 92.0f, 97.0f, 105.0f, 115.0f, 125.0f};

// Frequency word fields: l - 2, octave count k, a bit always set, n - 3, VCO band.
namespace word_field {
inline constexpr driver::BitRange kReferenceDivider{0, 7};
inline constexpr driver::BitRange kOctaves{7, 3};
inline constexpr std::uint32_t kAlwaysSet = driver::Bit(10);
inline constexpr driver::BitRange kFeedback{16, 7};
inline constexpr driver::BitRange kBand{23, 4};
}  // namespace word_field

// The filter clocks that SynthesisWord makes a word for, ends included: the largest
// prescaler divisor and every octave just reach the lowest VCO frequency, the smallest
// divisor the highest.
inline constexpr double kLowestFilterClockHz =
    kVcoLowHz / (kPrescalerDivisors.back() * kGeneratorPostDivider * (1 << kMaxOctaves));
inline constexpr double kHighestFilterClockHz =
    kVcoHighHz / (kPrescalerDivisors.front() * kGeneratorPostDivider);

// The out-of-range word; every synthesised word has kAlwaysSet.
inline constexpr std::uint32_t kNoFrequencyWord = 0;

struct SynthesisCandidate {
  int feedback;           // n, 4 to 130
  int reference_divider;  // l, 11 to 55
  double vco_hz;          // n * 22.1184 MHz / l
};

// The candidate nearest to vco_hz; on equal distance the larger n, then the larger l.
SynthesisCandidate NearestCandidate(double vco_hz);

// The band index of a VCO frequency: the last threshold it reaches (0 below all).
int VcoBand(double vco_hz);

// The word for filter clock f in Hz, or kNoFrequencyWord outside 19.073486328125 Hz
// to 30 MHz and for a NaN.
std::uint32_t SynthesisWord(double filter_clock_hz);

// The cut-off in Hz that word gives behind prescaler divisor and clock-to-cut-off ratio.
double CutoffOfWord(std::uint32_t word, double prescaler_divisor, double clock_ratio);

// The cut-off that a channel of clock_ratio reports when its generator was programmed
// for filter clock f: the word and prescaler that f gives, decoded.
double ReportedCutoffOfClock(double filter_clock_hz, double clock_ratio);

// A cut-off to program so that a channel of clock_ratio reports reported_cutoff_hz
// again: the value itself, except where the synthesis reached a VCO frequency above the
// top of its octave (or above the synthesis range) from just under it; the value's own
// clock then synthesises another word, and the largest cut-off under that edge gives
// the word back. A value that no cut-off reports is returned as it is.
double CutoffThatReports(double reported_cutoff_hz, double clock_ratio);

}  // namespace qrv500::filter
