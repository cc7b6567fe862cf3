// The 53x Fc register. Written: one channel's 12-bit cut-off code n with bit k at bit
// 23 - k, and that channel's select bit 31 - channel. Read: one 16-bit word per
// channel, in which the module mirrors bits 2 to 11 of n to bits 13 down to 4; the two
// lowest bits of n are not reported, so the module reports its code to 4 steps.
#pragma once

#include <cstdint>

namespace qrv500::sim::cut_off {

inline constexpr unsigned kCodeBits = 12;
inline constexpr std::uint32_t kCodeMask = (1u << kCodeBits) - 1;
inline constexpr unsigned kWriteTopBit = 23;   // bit 0 of the code
inline constexpr unsigned kSelectTopBit = 31;  // channel 0
inline constexpr unsigned kReadTopBit = 15;    // bit 0 of the code, were it reported
inline constexpr unsigned kFirstReportedBit = 2;

constexpr std::uint32_t SelectBit(int channel) { return 1u << (kSelectTopBit - channel); }

constexpr std::uint16_t CodeOfWrite(std::uint32_t word) {
  std::uint16_t code = 0;
  for (unsigned k = 0; k < kCodeBits; ++k)
    code = static_cast<std::uint16_t>(code | (((word >> (kWriteTopBit - k)) & 1u) << k));
  return code;
}

constexpr std::uint16_t ReadWord(std::uint16_t code) {
  std::uint16_t word = 0;
  for (unsigned j = kFirstReportedBit; j < kCodeBits; ++j)
    word = static_cast<std::uint16_t>(word | (((code >> j) & 1u) << (kReadTopBit - j)));
  return word;
}

static_assert(CodeOfWrite(0x80013000u) == 3200);
static_assert(ReadWord(3200) == 0x0130);
static_assert(ReadWord(3) == 0);

}  // namespace qrv500::sim::cut_off
