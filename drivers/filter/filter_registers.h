// The filter module's registers on the wire.
#pragma once

#include <array>
#include <cstdint>

#include "module_arithmetic/bit_field.h"
#include "module_register.h"

namespace qrv500::filter {

using driver::ModuleRegister;

inline constexpr std::array<ModuleRegister, 2> kGroupRegisters{{{32, 4}, {33, 4}}};  // A, B
inline constexpr ModuleRegister kClockSelectRegister{44, 6};  // prescaler word, select word
inline constexpr ModuleRegister kOutputRegister{42, 2};
inline constexpr ModuleRegister kCouplingRegister{43, 4};
// Written as an int, answered with one byte.
inline constexpr ModuleRegister kPacerClockWrite{45, 4};
inline constexpr ModuleRegister kPacerClockRead{45, 1};

inline constexpr std::uint8_t kFrequencyWordBaseCommand = 34;

// generator: 0 to 7.
constexpr ModuleRegister FrequencyWordRegister(int generator) {
  return {static_cast<std::uint8_t>(kFrequencyWordBaseCommand + generator), 4};
}

// Set for DC coupling (index 0), clear for AC (index 1).
inline constexpr std::uint32_t kCouplingDcBit = driver::Bit(17);
inline constexpr int kCouplingCount = 2;

constexpr bool IsCoupling(int index) { return index >= 0 && index < kCouplingCount; }

}  // namespace qrv500::filter
