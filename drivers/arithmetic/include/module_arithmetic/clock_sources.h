// The clock sources of a filter module's channels: eight clock generators and four
// external clock inputs, of which each channel can be switched to only some.
//
// Contract: constants and pure functions, no I/O. The filter driver selects a channel's
// source with them (a source's select code is its position in the channel's list), and
// the documents and tools decide from them which sources a document may hold.
#pragma once

#include <array>
#include <cstddef>

namespace qrv500::filter {

// Sources 0 to 7 are the module's clock generators, 8 to 11 its external clock inputs.
inline constexpr int kGeneratorCount = 8;
inline constexpr int kClockSourceCount = 12;
inline constexpr int kFilterChannelCount = 8;

constexpr bool IsClockSource(int source) { return source >= 0 && source < kClockSourceCount; }
constexpr bool IsGenerator(int source) { return source >= 0 && source < kGeneratorCount; }

struct ChannelSources {
  std::array<int, 5> sources;  // in select code order
  std::size_t count;
};

// Generators 0 and 1 and External Clock 0 serve every channel; channels 2 to 7 also
// have a generator of their own and share an external input with their neighbour.
inline constexpr std::array<ChannelSources, kFilterChannelCount> kChannelSources{{
    {{0, 1, 8}, 3},
    {{0, 1, 8}, 3},
    {{0, 1, 2, 8, 9}, 5},
    {{0, 1, 3, 8, 9}, 5},
    {{0, 1, 4, 8, 10}, 5},
    {{0, 1, 5, 8, 10}, 5},
    {{0, 1, 6, 8, 11}, 5},
    {{0, 1, 7, 8, 11}, 5},
}};

// Whether channel (0 to 7) can be switched to source; false for any other channel.
constexpr bool ChannelCanUse(int channel, int source) {
  if (channel < 0 || channel >= kFilterChannelCount) return false;
  const ChannelSources& usable = kChannelSources[static_cast<std::size_t>(channel)];
  for (std::size_t i = 0; i < usable.count; ++i)
    if (usable.sources[i] == source) return true;
  return false;
}

}  // namespace qrv500::filter
