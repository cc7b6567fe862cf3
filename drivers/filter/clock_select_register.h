// The clock select register: a prescaler word (a 2-bit prescaler code per clock
// generator) and a select word (a select code per channel naming its clock source).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "module_arithmetic/bit_field.h"

namespace qrv500::filter {

// Sources 0 to 7 are the module's clock generators, 8 to 11 its external clock inputs.
inline constexpr int kGeneratorCount = 8;
inline constexpr int kClockSourceCount = 12;

constexpr bool IsClockSource(int source) { return source >= 0 && source < kClockSourceCount; }
constexpr bool IsGenerator(int source) { return source >= 0 && source < kGeneratorCount; }

struct SourceSelect {
  int source;
  std::uint32_t code;
};

// The sources one channel may use, with their select codes.
struct ChannelClockSelect {
  driver::BitRange field;
  std::array<SourceSelect, 5> sources;
  std::size_t source_count;
};

inline constexpr std::array<ChannelClockSelect, 8> kChannelClockSelects{{
    {{0, 2}, {{{0, 0}, {1, 1}, {8, 2}}}, 3},
    {{2, 2}, {{{0, 0}, {1, 1}, {8, 2}}}, 3},
    {{4, 3}, {{{0, 0}, {1, 1}, {2, 2}, {8, 3}, {9, 4}}}, 5},
    {{7, 3}, {{{0, 0}, {1, 1}, {3, 2}, {8, 3}, {9, 4}}}, 5},
    {{10, 3}, {{{0, 0}, {1, 1}, {4, 2}, {8, 3}, {10, 4}}}, 5},
    {{13, 3}, {{{0, 0}, {1, 1}, {5, 2}, {8, 3}, {10, 4}}}, 5},
    {{16, 3}, {{{0, 0}, {1, 1}, {6, 2}, {8, 3}, {11, 4}}}, 5},
    {{19, 3}, {{{0, 0}, {1, 1}, {7, 2}, {8, 3}, {11, 4}}}, 5},
}};

// channel: IsChannel. nullopt when the channel cannot use the source.
constexpr std::optional<std::uint32_t> SelectCodeOf(int channel, int source) {
  const ChannelClockSelect& select = kChannelClockSelects[static_cast<std::size_t>(channel)];
  for (std::size_t i = 0; i < select.source_count; ++i)
    if (select.sources[i].source == source) return select.sources[i].code;
  return std::nullopt;
}

// channel: IsChannel. nullopt when the channel's field holds no code of its sources.
constexpr std::optional<int> SelectedSource(std::uint32_t select_word, int channel) {
  const ChannelClockSelect& select = kChannelClockSelects[static_cast<std::size_t>(channel)];
  const std::uint32_t code = select.field.Get(select_word);
  for (std::size_t i = 0; i < select.source_count; ++i)
    if (select.sources[i].code == code) return select.sources[i].source;
  return std::nullopt;
}

constexpr std::uint32_t PlaceSelectCode(std::uint32_t select_word, int channel,
                                        std::uint32_t code) {
  return kChannelClockSelects[static_cast<std::size_t>(channel)].field.Place(select_word, code);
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
