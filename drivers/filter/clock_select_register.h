// The clock select register: a prescaler word (a 2-bit prescaler code per clock
// generator) and a select word (a select code per channel naming its clock source).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "module_arithmetic/bit_field.h"
#include "module_arithmetic/clock_sources.h"

namespace qrv500::filter {

// The select field of each channel; the codes are the positions in kChannelSources.
inline constexpr std::array<driver::BitRange, kFilterChannelCount> kSelectFields{{
    {0, 2}, {2, 2}, {4, 3}, {7, 3}, {10, 3}, {13, 3}, {16, 3}, {19, 3}}};

// channel: IsChannel. nullopt when the channel cannot use the source.
constexpr std::optional<std::uint32_t> SelectCodeOf(int channel, int source) {
  const ChannelSources& usable = kChannelSources[static_cast<std::size_t>(channel)];
  for (std::size_t i = 0; i < usable.count; ++i)
    if (usable.sources[i] == source) return static_cast<std::uint32_t>(i);
  return std::nullopt;
}

// channel: IsChannel. nullopt when the channel's field holds no code of its sources.
constexpr std::optional<int> SelectedSource(std::uint32_t select_word, int channel) {
  const ChannelSources& usable = kChannelSources[static_cast<std::size_t>(channel)];
  const std::uint32_t code = kSelectFields[static_cast<std::size_t>(channel)].Get(select_word);
  if (code >= usable.count) return std::nullopt;
  return usable.sources[code];
}

constexpr std::uint32_t PlaceSelectCode(std::uint32_t select_word, int channel,
                                        std::uint32_t code) {
  return kSelectFields[static_cast<std::size_t>(channel)].Place(select_word, code);
}

// generator: IsGenerator.
constexpr driver::BitRange PrescalerField(int generator) {
  return {static_cast<std::uint8_t>(2 * generator), 2};
}

// The clock select register's six bytes: the prescaler word, then the select word.
constexpr std::uint64_t PackClockSelect(std::uint32_t prescaler, std::uint32_t select) {
  return (prescaler & 0xFFFFu) | (std::uint64_t{select} << 16);
}
constexpr std::uint32_t PrescalerWordOf(std::uint64_t clock_select) {
  return static_cast<std::uint32_t>(clock_select & 0xFFFFu);
}
constexpr std::uint32_t SelectWordOf(std::uint64_t clock_select) {
  return static_cast<std::uint32_t>(clock_select >> 16);
}

static_assert(SelectCodeOf(5, 10) == 4u && !SelectCodeOf(0, 5));
static_assert(SelectedSource(PlaceSelectCode(0, 7, 2), 7) == 7);
static_assert(PrescalerField(7).Mask() == 0xC000u);

}  // namespace qrv500::filter
