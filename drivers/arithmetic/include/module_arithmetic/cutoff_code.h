// A strain gage module's cut-off: its scale by module type, the 12-bit cut-off code that
// the Fc register is written with, and the word it reads back.
//
// Contract: pure functions of their arguments, no state and no I/O; the strain gage
// driver programs and reads the modules with them, and the documents and tools decide
// from them which cut-offs a module can take and what it then reports. Frequencies are
// in Hz.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "module_arithmetic/bit_field.h"

namespace qrv500::strain {

struct FcScale {
  int module_type;
  double scale;  // Hz per 16 code steps
};

// 531 and 532: 0.3125 Hz a step; 533 and 534: 11.573125 Hz a step.
inline constexpr std::array<FcScale, 4> kFcScales{
    {{24, 5.0}, {25, 5.0}, {26, 185.17}, {27, 185.17}}};

inline constexpr std::uint32_t kCutoffCodeSteps = 4096;  // 12 bits

// Bit i of the result is at position `top - i`: the register fields that carry a code
// in reverse bit order.
template <std::size_t N>
constexpr driver::ScatteredField<N> ReversedField(std::uint8_t top) {
  driver::ScatteredField<N> field{};
  for (std::size_t i = 0; i < N; ++i) field.positions[i] = static_cast<std::uint8_t>(top - i);
  return field;
}

// Write form: code bit k at register bit 23 - k, one channel select bit.
inline constexpr auto kFcWriteCode = ReversedField<12>(23);
inline constexpr std::array<std::uint32_t, 4> kFcChannelSelect{driver::Bit(31), driver::Bit(30),
                                                               driver::Bit(29), driver::Bit(28)};

// Read form: bit j of the value read back, j = 2 to 13, is bit 15 - j of the channel's
// word. This field holds bits 2 to 13, so the value is its content times 4.
inline constexpr auto kFcReadCode = ReversedField<12>(13);
inline constexpr unsigned kFcReadCodeShift = 2;

static_assert(kFcWriteCode.Mask() == 0x00FFF000);
static_assert(kFcReadCode.Mask() == 0x3FFC);

// The scale of a 531 to 534 type code, nullopt for any other type.
constexpr std::optional<double> FcScaleOf(int module_type) {
  for (const FcScale& entry : kFcScales)
    if (entry.module_type == module_type) return entry.scale;
  return std::nullopt;
}

// The whole number of code steps that cutoff_hz stands for: the largest count whose
// cut-off, as the module reads it back, is not above cutoff_hz. Where the step is exact
// (531, 532) that is the integer part of cutoff_hz * 16 / scale; on the 533 and 534 it
// lets a cut-off read back program the code it was read from, without the division's
// rounding moving it to a neighbouring code. nullopt for a negative or non-finite
// cut-off, which has no code.
std::optional<double> CutoffSteps(double cutoff_hz, double scale);

// The code sent: the low 12 bits of the steps, 0 for a cut-off without any.
std::uint32_t CutoffCode(double cutoff_hz, double scale);

// The highest cut-off with a code of its own: the double just below the cut-off of
// code 4096.
double HighestCutoffWithCode(double scale);

// Whether cutoff_hz has a code of its own on a module of that scale, 0 to 4095 steps
// (0 Hz to HighestCutoffWithCode), so that CutoffCode sends it as the code it means.
bool HasCutoffCode(double cutoff_hz, double scale);

// The cut-off that a module programmed with cutoff_hz reports: its code without the two
// lowest bits, which the read word leaves out.
double ReportedCutoff(double cutoff_hz, double scale);

// The word that programs `channel` (0-3) to `code`.
std::uint32_t FcWriteWord(int channel, std::uint32_t code);

// The cut-off in Hz that `steps` code steps stand for when the module reports them.
double CutoffOfSteps(double steps, double scale);

// The cut-off in Hz that a read word of one channel stands for.
double CutoffOfReadWord(std::uint16_t word, double scale);

}  // namespace qrv500::strain
