/*
 * Checks the register layout tables on plain words, with no module or link involved. Place puts a
 * setting's index into a register word and Decode takes it out again, so the round trip over the
 * channels and indexes shows that the two agree and that fields do not disturb each other. A round
 * trip cannot notice a field that is consistently in the wrong position, so a table of literal
 * words pins the positions as well. The last tests write raw field values, bypassing the index
 * tables, to show that bit patterns without an index decode to no value.
 */
#include "register_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qrv500::strain {
namespace {

// Every index of every channel reads back as itself, touches only its own field, and
// leaves the other channels' settings as they were.
template <std::size_t B, std::size_t C, std::size_t I>
void ExpectEveryIndexRoundTrips(const IndexedSetting<B, C, I>& setting) {
  // Has set and clear bits mixed, so a Place that fails to clear its field or spills over its edge
  // changes the result.
  constexpr std::uint32_t kBackground = 0xA5C3F00F;
  for (int channel = 0; channel < static_cast<int>(C); ++channel) {
    for (int index = 0; index < static_cast<int>(I); ++index) {
      SCOPED_TRACE("channel " + std::to_string(channel) + ", index " + std::to_string(index));
      const std::uint32_t word = setting.Place(kBackground, channel, index);
      EXPECT_EQ(setting.Decode(word, channel), index);
      // Compares the bits outside this channel's mask. An overlap between two channels' masks
      // would escape this check, which is why the loop below decodes the other channels too.
      EXPECT_EQ(word & ~setting.Mask(channel), kBackground & ~setting.Mask(channel));
      for (int other = 0; other < static_cast<int>(C); ++other) {
        if (other != channel) {
          // The background may hold no valid pattern for a channel; both sides are then empty and
          // still compare equal.
          EXPECT_EQ(setting.Decode(word, other), setting.Decode(kBackground, other));
        }
      }
    }
  }
}

TEST(StrainGageRegisterMap, EveryIndexOfEverySettingRoundTrips) {
  {
    SCOPED_TRACE("gain");
    ExpectEveryIndexRoundTrips(kGain);
  }
  {
    SCOPED_TRACE("excitation voltage");
    ExpectEveryIndexRoundTrips(kExcitationVoltage);
  }
  {
    SCOPED_TRACE("excitation enable");
    ExpectEveryIndexRoundTrips(kExcitationEnable);
  }
  {
    SCOPED_TRACE("coupling");
    ExpectEveryIndexRoundTrips(kCoupling);
  }
  {
    SCOPED_TRACE("filter bypass");
    ExpectEveryIndexRoundTrips(kFilterBypass);
  }
  {
    SCOPED_TRACE("calibration shunt");
    ExpectEveryIndexRoundTrips(kCalibrationShunt);
  }
}

struct PlacedBits {
  const char* name;
  std::uint32_t word;
  std::uint32_t expected;
};

// The module's own bit assignments, as placed from an empty register.
TEST(StrainGageRegisterMap, SettingsLandOnTheModulesBits) {
  // Settings that work by clearing a bit start from ~0u, as from 0 they would show nothing:
  // excitation enable 1 clears its bit and enable 0 sets it. Gain code 5 on channel 2 sets bits 10
  // and 17, seven apart, so that field is not contiguous.
  const PlacedBits cases[] = {
      {"gain ch0 index 9 (code 11)", kGain.Place(0, 0, 9), 0x05800000},
      {"gain ch1 index 7 (code 9)", kGain.Place(0, 1, 7), 0x00080000 | 0x00400000},
      {"gain ch2 index 4 (code 5)", kGain.Place(0, 2, 4), 0x00020400},
      {"gain ch3 index 1 (code 1)", kGain.Place(0, 3, 1), 0x00000040},
      {"excitation ch0 10 V", kExcitationVoltage.Place(0, 0, 3), 1u << 22},
      {"excitation ch1 2 V", kExcitationVoltage.Place(0, 1, 0), 1u << 10},
      {"excitation ch2 5 V", kExcitationVoltage.Place(0, 2, 2), 1u << 8},
      {"excitation ch3 2.5 V", kExcitationVoltage.Place(0, 3, 1), 1u << 3},
      {"excitation ch1 enable 0", kExcitationEnable.Place(0, 1, 0), 1u << 25},
      {"excitation ch1 enable 1", kExcitationEnable.Place(~0u, 1, 1), ~(1u << 25)},
      {"excitation ch3 enable 0", kExcitationEnable.Place(0, 3, 0), 1u << 23},
      {"coupling DC", kCoupling.Place(0, kCardLevel, 0), 1u << 26},
      {"coupling AC", kCoupling.Place(~0u, kCardLevel, 1), ~(1u << 26)},
      {"bypass ch0 on", kFilterBypass.Place(0, 0, 1), 1u << 23},
      {"bypass ch3 on", kFilterBypass.Place(0, 3, 1), 1u << 20},
      {"shunt ch0 High", kCalibrationShunt.Place(0, 0, 1), 1u << 26},
      {"shunt ch0 Low", kCalibrationShunt.Place(0, 0, 2), 1u << 25},
      {"shunt ch3 Low", kCalibrationShunt.Place(0, 3, 2), 1u << 19},
      {"shunt ch2 Off", kCalibrationShunt.Place(~0u, 2, 0), ~((1u << 22) | (1u << 21))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.word, c.expected);
  }
}

// The code is not the index: 4 and 8 are skipped, so index 4 is code 5 and index 7 is code 9. A
// register may still hold a skipped code, and it must not be taken for a neighbouring gain.
TEST(StrainGageRegisterMap, GainCodesWithoutAnIndexDecodeToNothing) {
  for (int channel = 0; channel < kChannels; ++channel) {
    SCOPED_TRACE("channel " + std::to_string(channel));
    EXPECT_EQ(kGain.Decode(0, channel), 0);
    for (std::uint32_t code : {4u, 8u, 12u, 13u, 14u, 15u})
      EXPECT_EQ(kGain.Decode(kGain.fields[channel].Place(0, code), channel), std::nullopt)
          << "code " << code;
  }
}

// Each voltage is a single set bit out of four, so none, two or all four set name no voltage. For
// the shunt, both bits clear means Off, but both set would be High and Low at once.
TEST(StrainGageRegisterMap, FieldsThatAreNoPatternDecodeToNothing) {
  for (int channel = 0; channel < kChannels; ++channel) {
    SCOPED_TRACE("channel " + std::to_string(channel));
    const auto& voltage = kExcitationVoltage.fields[channel];
    EXPECT_EQ(kExcitationVoltage.Decode(voltage.Place(0, 0), channel), std::nullopt);
    EXPECT_EQ(kExcitationVoltage.Decode(voltage.Place(0, 0b0110), channel), std::nullopt);
    EXPECT_EQ(kExcitationVoltage.Decode(voltage.Place(0, 0b1111), channel), std::nullopt);
    EXPECT_EQ(kCalibrationShunt.Decode(kCalibrationShunt.Mask(channel), channel), std::nullopt);
  }
}

}  // namespace
}  // namespace qrv500::strain
