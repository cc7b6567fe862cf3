/*
 * Checks the bit arithmetic that packs gain, filter type and reference into a group word, and
 * clock sources and prescalers into the clock selection, without a link or a peer. The expected
 * masks and codes are written out as literals, so an error in the library's own tables cannot
 * confirm itself. The gain and select-code sweeps start from both all zeros and all ones, because
 * a bit wrongly set shows only in the first and a bit wrongly cleared only in the second. They
 * then decode the word again, which ties the placing and reading functions together.
 */
#include <gtest/gtest.h>

#include <string>

#include "clock_select_register.h"
#include "gain_codes.h"
#include "group_register.h"

namespace qrv500::filter {
namespace {

// The bits of each group position as the module's register map gives them.
struct PositionBits {
  // The four gain bits need not be adjacent: position 1 uses bits 29 to 31 and bit 16, position 3
  // uses bits 8 to 10 and bit 23.
  std::uint32_t gain_mask;
  std::uint32_t filter_type_bit;
};
constexpr PositionBits kExpectedPositions[] = {
    {0x0F000000u, 1u << 28}, {0xE0010000u, 1u << 17}, {0x003C0000u, 1u << 22},
    {0x00800700u, 1u << 11}};

TEST(FilterGroupRegister, EachGainAndFilterTypeTouchesOnlyItsPosition) {
  for (std::size_t position = 0; position < 4; ++position) {
    const PositionBits& bits = kExpectedPositions[position];
    const std::uint32_t others = ~(bits.gain_mask | bits.filter_type_bit);
    for (int gain = 0; gain < 10; ++gain) {
      for (int type = 0; type < 2; ++type) {
        SCOPED_TRACE(testing::Message() << "position " << position << " gain " << gain
                                        << " type " << type);
        for (std::uint32_t start : {0u, ~0u, 0xA5A5A5A5u}) {
          const std::uint32_t image = PlaceGainAndFilterType(start, position, gain, type);
          EXPECT_EQ(image & others, start & others);
          EXPECT_EQ(GainIndexAt(image, position), gain);
          EXPECT_EQ(FilterTypeAt(image, position), type);
          // The filter type bit is inverted: set means type 0, clear means type 1.
          EXPECT_EQ((image & bits.filter_type_bit) != 0, type == 0);
        }
      }
    }
  }
}

TEST(FilterGroupRegister, GainCodeBitsLandWhereTheMapSays) {
  // Gain 1000 is code 11 = bits 0, 1, 3 of the code.
  EXPECT_EQ(PlaceGainAndFilterType(0, 0, 9, 1), 0x0B000000u);
  // Type 1 leaves its bit clear, so these words show the gain code alone. The one mask bit still 0
  // is where code bit 2 belongs: bit 31 here, 20 at position 2 and 9 at position 3.
  EXPECT_EQ(PlaceGainAndFilterType(0, 1, 9, 1), 0x60010000u);
  EXPECT_EQ(PlaceGainAndFilterType(0, 2, 9, 1), 0x002C0000u);
  EXPECT_EQ(PlaceGainAndFilterType(0, 3, 9, 1), 0x00800500u);
}

TEST(FilterGroupRegister, GainCodesWithoutAnIndexAreNotDecoded) {
  // The ten gain indices take up the other ten of the sixteen codes, so these six must decode to
  // no value rather than to a neighbouring gain.
  for (std::uint32_t code : {4u, 8u, 12u, 13u, 14u, 15u}) {
    SCOPED_TRACE(testing::Message() << "code " << code);
    EXPECT_FALSE(GainIndexAt(kGroupPositions[1].gain_code.Place(0, code), 1));
  }
}

TEST(FilterGroupRegister, ReferenceFieldLeavesTheChannels) {
  // Reference 0 leaves bit 15 set and clears bit 14; reference 1 sets bit 14. Starting from all
  // ones also shows that the channel bits survive.
  EXPECT_EQ(PlaceReference(0xFFFFFFFFu, 0), 0xFFFFBFFFu);
  EXPECT_EQ(PlaceReference(0, 1), 0x00004000u);
  EXPECT_EQ(ReferenceOf(PlaceReference(~0u, 0)), 0);
  EXPECT_EQ(ReferenceOf(PlaceReference(~0u, 1)), 1);
  EXPECT_EQ(ReferenceOf(0), 1);  // neither bit: not Ground
}

// The sources each channel may use, with their select codes; -1 for none.
constexpr int kExpectedSelectCodes[8][12] = {
    {0, 1, -1, -1, -1, -1, -1, -1, 2, -1, -1, -1},
    {0, 1, -1, -1, -1, -1, -1, -1, 2, -1, -1, -1},
    {0, 1, 2, -1, -1, -1, -1, -1, 3, 4, -1, -1},
    {0, 1, -1, 2, -1, -1, -1, -1, 3, 4, -1, -1},
    {0, 1, -1, -1, 2, -1, -1, -1, 3, -1, 4, -1},
    {0, 1, -1, -1, -1, 2, -1, -1, 3, -1, 4, -1},
    {0, 1, -1, -1, -1, -1, 2, -1, 3, -1, -1, 4},
    {0, 1, -1, -1, -1, -1, -1, 2, 3, -1, -1, 4},
};
// Channels 0 and 1 have two-bit fields, the others three bits, packed without gaps: channel 2
// takes bits 4 to 6, channel 3 bits 7 to 9.
constexpr std::uint32_t kExpectedSelectMasks[8] = {0x3, 0xC, 0x70, 0x380,
                                                   0x1C00, 0xE000, 0x70000, 0x380000};

TEST(FilterClockSelect, SourcesAndCodesPerChannel) {
  for (int channel = 0; channel < 8; ++channel) {
    for (int source = 0; source < 12; ++source) {
      SCOPED_TRACE(testing::Message() << "channel " << channel << " source " << source);
      const int expected = kExpectedSelectCodes[channel][source];
      const auto code = SelectCodeOf(channel, source);
      ASSERT_EQ(code.has_value(), expected >= 0);
      // A source the channel cannot use has no code, so there is nothing to place.
      if (!code) continue;
      EXPECT_EQ(*code, static_cast<std::uint32_t>(expected));
      const std::uint32_t mask = kExpectedSelectMasks[channel];
      for (std::uint32_t start : {0u, ~0u}) {
        const std::uint32_t word = PlaceSelectCode(start, channel, *code);
        EXPECT_EQ(word & ~mask, start & ~mask);
        EXPECT_EQ(SelectedSource(word, channel), source);
      }
    }
  }
}

TEST(FilterClockSelect, FieldWithoutASourceOfTheChannelNamesNone) {
  EXPECT_FALSE(SelectedSource(0x3, 0));       // code 3 on a two-bit channel
  EXPECT_FALSE(SelectedSource(0x7u << 4, 2)); // code 7
  // Channel 7's codes end at 4, so 5 fits its three-bit field but names no source.
  EXPECT_FALSE(SelectedSource(0x5u << 19, 7));
}

TEST(FilterClockSelect, PrescalerFieldsAndWirePacking) {
  for (int generator = 0; generator < 8; ++generator)
    EXPECT_EQ(PrescalerField(generator).Mask(), 3u << (2 * generator));
  // The prescaler word takes the low 16 bits and the select word the 32 above them, which in
  // little-endian order puts the prescaler first on the wire.
  const std::uint64_t packed = PackClockSelect(0xBEEF, 0x12345678u);
  EXPECT_EQ(packed, 0x12345678BEEFu);
  EXPECT_EQ(PrescalerWordOf(packed), 0xBEEFu);
  EXPECT_EQ(SelectWordOf(packed), 0x12345678u);
}

}  // namespace
}  // namespace qrv500::filter
