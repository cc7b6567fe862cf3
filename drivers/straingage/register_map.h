// The strain gage module's registers and where each setting sits in them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "module_arithmetic/bit_field.h"
#include "gain_codes.h"
#include "indexed_setting.h"
#include "module_register.h"

namespace qrv500::strain {

inline constexpr int kChannels = 4;

// Write command and bytes on the wire. The Fc register is read back in another form.
inline constexpr driver::ModuleRegister kFcRegister{32, 4};
inline constexpr driver::ModuleRegister kAutoZeroDacRegister{33, 4};
inline constexpr driver::ModuleRegister kExcitationRegister{34, 4};
inline constexpr driver::ModuleRegister kCouplingBypassRegister{35, 4};
inline constexpr driver::ModuleRegister kGainRegister{36, 4};
inline constexpr driver::ModuleRegister kCalibrationRegister{37, 4};
inline constexpr driver::ModuleRegister kOutputRegister{42, 2};

using Field1 = driver::ScatteredField<1>;
using Field2 = driver::ScatteredField<2>;
using Field4 = driver::ScatteredField<4>;

constexpr std::array<std::uint32_t, driver::kGainCodes.size()> GainPatterns() {
  std::array<std::uint32_t, driver::kGainCodes.size()> patterns{};
  for (std::size_t i = 0; i < patterns.size(); ++i) patterns[i] = driver::kGainCodes[i];
  return patterns;
}

// Gain register: gain code bits 0-3 of each channel.
inline constexpr IndexedSetting<4, kChannels, driver::kGainCodes.size()> kGain{
    .fields = {Field4{{23, 24, 25, 26}}, Field4{{19, 20, 21, 22}}, Field4{{10, 16, 17, 18}},
               Field4{{6, 7, 8, 9}}},
    .patterns = GainPatterns()};

// Excitation register: a one-hot voltage field per channel...
inline constexpr IndexedSetting<4, kChannels, 4> kExcitationVoltage{
    .fields = {Field4{{19, 20, 21, 22}}, Field4{{10, 16, 17, 18}}, Field4{{6, 7, 8, 9}},
               Field4{{2, 3, 4, 5}}},
    .patterns = {1, 2, 4, 8}};

// ...and a disable bit: set for enable 0, so a set bit means excitation off.
inline constexpr IndexedSetting<1, kChannels, 2> kExcitationEnable{
    .fields = {Field1{{26}}, Field1{{25}}, Field1{{24}}, Field1{{23}}}, .patterns = {1, 0}};

// Coupling/bypass register. Coupling is card-level: its one "channel" is kCardLevel.
inline constexpr int kCardLevel = 0;
inline constexpr IndexedSetting<1, 1, 2> kCoupling{.fields = {Field1{{26}}},
                                                   .patterns = {1, 0}};  // DC sets the bit
inline constexpr IndexedSetting<1, kChannels, 2> kFilterBypass{
    .fields = {Field1{{23}}, Field1{{22}}, Field1{{21}}, Field1{{20}}}, .patterns = {0, 1}};

// Calibration register: shunt Off, High, Low.
inline constexpr IndexedSetting<2, kChannels, 3> kCalibrationShunt{
    .fields = {Field2{{26, 25}}, Field2{{24, 23}}, Field2{{22, 21}}, Field2{{20, 19}}},
    .patterns = {0, 1, 2}};

// The automatic zero DAC always gets the same value.
inline constexpr std::uint32_t kAutoZeroDacValue = 0x00100000;

static_assert(kGain.IsWellFormed() && kExcitationVoltage.IsWellFormed() &&
              kExcitationEnable.IsWellFormed() && kCoupling.IsWellFormed() &&
              kFilterBypass.IsWellFormed() && kCalibrationShunt.IsWellFormed());
static_assert(kGain.Mask(0) == 0x07800000 && kGain.Mask(1) == 0x00780000 &&
              kGain.Mask(2) == 0x00070400 && kGain.Mask(3) == 0x000003C0);
// Bits 0, 1, 11-15 and 27-31 of the excitation register belong to no setting.
static_assert((kExcitationVoltage.Mask() | kExcitationEnable.Mask()) == 0x07FF07FC);
static_assert((kExcitationVoltage.Mask() & kExcitationEnable.Mask()) == 0);
static_assert((kCoupling.Mask() & kFilterBypass.Mask()) == 0);
static_assert(kCalibrationShunt.Mask() == 0x07F80000);

}  // namespace qrv500::strain
