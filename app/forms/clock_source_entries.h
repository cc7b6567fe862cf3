// The entries of each channel's clock source list. Entry i is clock source i; a source
// that the channel cannot use is an empty entry, so the indexes stay the sources'.
#pragma once

#include <array>
#include <string_view>

#include "document/setting_words.h"

namespace kelvo {

struct ClockSourceList {
  int entries;         // channel 0 has no entry 11
  int own_generator;   // the channel's own entry
  int external_input;  // besides External Clock 0, which every channel may use
};

// "Clock 0", "Clock 1" and "External Clock 0" are on every list.
inline constexpr std::array<ClockSourceList, 8> kClockSourceLists{{
    {11, 0, 8},
    {12, 1, 8},
    {12, 2, 9},
    {12, 3, 9},
    {12, 4, 10},
    {12, 5, 10},
    {12, 6, 11},
    {12, 7, 11},
}};

inline constexpr int kSharedGenerators = 2;  // Clock 0 and Clock 1
inline constexpr int kFirstExternalClock = 8;

// The text of entry `entry` of channel `channel`'s list; empty for an unusable source.
constexpr std::string_view ClockSourceEntryText(int channel, int entry) {
  const ClockSourceList& list = kClockSourceLists[static_cast<std::size_t>(channel)];
  const bool usable = entry < kSharedGenerators || entry == list.own_generator ||
                      entry == kFirstExternalClock || entry == list.external_input;
  return usable ? qrv500::documents::words::kClockSource[static_cast<std::size_t>(entry)] : std::string_view();
}

}  // namespace kelvo
