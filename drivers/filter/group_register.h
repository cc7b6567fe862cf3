// Group registers A (channels 0-3) and B (channels 4-7): each channel's gain code and
// filter type bit at its position, and the group's reference field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "module_arithmetic/bit_field.h"
#include "module_arithmetic/frequency_synthesis.h"
#include "gain_codes.h"

namespace qrv500::filter {

inline constexpr int kChannelCount = 8;
inline constexpr int kChannelsPerGroup = 4;

constexpr bool IsChannel(int channel) { return channel >= 0 && channel < kChannelCount; }

// channel: IsChannel.
constexpr std::size_t GroupOf(int channel) {
  return static_cast<std::size_t>(channel / kChannelsPerGroup);
}
constexpr std::size_t PositionOf(int channel) {
  return static_cast<std::size_t>(channel % kChannelsPerGroup);
}

struct GroupPosition {
  driver::ScatteredField<4> gain_code;
  std::uint8_t filter_type_bit;
};

inline constexpr std::array<GroupPosition, kChannelsPerGroup> kGroupPositions{{
    {{{24, 25, 26, 27}}, 28},
    {{{29, 30, 31, 16}}, 17},
    {{{18, 19, 20, 21}}, 22},
    {{{23, 8, 9, 10}}, 11},
}};

// By filter type index: Elliptic sets the channel's bit, Linear Phase clears it (the
// clock ratios are in frequency_synthesis.h).
struct FilterType {
  bool sets_bit;
};
inline constexpr std::array<FilterType, 2> kFilterTypes{{{true}, {false}}};
static_assert(kFilterTypes.size() == kClockRatios.size());

constexpr bool IsFilterType(int index) {
  return index >= 0 && index < static_cast<int>(kFilterTypes.size());
}

// By reference index: Ground, -2.5 V.
inline constexpr std::array<std::uint32_t, 2> kReferencePatterns{driver::Bit(13),
                                                                 driver::Bit(14)};
inline constexpr std::uint32_t kReferenceBits = driver::Bit(13) | driver::Bit(14);

constexpr bool IsReference(int index) {
  return index >= 0 && index < static_cast<int>(kReferencePatterns.size());
}

// gain: driver::IsGainIndex; filter_type: IsFilterType. Other bits stay.
constexpr std::uint32_t PlaceGainAndFilterType(std::uint32_t image, std::size_t position,
                                               int gain, int filter_type) {
  const GroupPosition& at = kGroupPositions[position];
  image = at.gain_code.Place(image, driver::kGainCodes[static_cast<std::size_t>(gain)]);
  image &= ~driver::Bit(at.filter_type_bit);
  if (kFilterTypes[static_cast<std::size_t>(filter_type)].sets_bit)
    image |= driver::Bit(at.filter_type_bit);
  return image;
}

// nullopt for a gain code that is none of the ten.
constexpr std::optional<int> GainIndexAt(std::uint32_t image, std::size_t position) {
  return driver::GainIndexOfCode(kGroupPositions[position].gain_code.Get(image));
}

constexpr int FilterTypeAt(std::uint32_t image, std::size_t position) {
  return (image & driver::Bit(kGroupPositions[position].filter_type_bit)) != 0 ? 0 : 1;
}

// reference: IsReference.
constexpr std::uint32_t PlaceReference(std::uint32_t image, int reference) {
  return (image & ~kReferenceBits) | kReferencePatterns[static_cast<std::size_t>(reference)];
}

constexpr int ReferenceOf(std::uint32_t image) {
  return (image & kReferencePatterns[0]) != 0 ? 0 : 1;
}

static_assert(PlaceGainAndFilterType(0, 3, 9, 0) == 0x00800D00u);  // code 11 in 23, 8, 10; type in 11
static_assert(GainIndexAt(PlaceGainAndFilterType(~0u, 1, 7, 1), 1) == 7);

}  // namespace qrv500::filter
