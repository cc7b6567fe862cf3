// The 16-bit output register that the filter and strain gage modules share: output
// connector routing in bits 6-12, BITE injection in bits 0-5 and 9-10.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "module_arithmetic/bit_field.h"

namespace qrv500::driver::output_register {

inline constexpr BitRange kSelector{0, 2};
inline constexpr BitRange kOutputChannel{6, 3};
inline constexpr std::uint32_t kBiteLowGroup = Bit(9);    // BITE on one of channels 0-3
inline constexpr std::uint32_t kBiteHighGroup = Bit(10);  // BITE on one of channels 4-7
inline constexpr std::uint32_t kBiteBits = kBiteLowGroup | kBiteHighGroup;
inline constexpr std::uint32_t kModeBits = Bit(11) | Bit(12);
inline constexpr std::uint32_t kChannelCodeBits = 0x3C;  // bits 2-5, the codes below in place

// By output mode index: parallel, multiplexed, scope multiplexer.
inline constexpr std::array<std::uint32_t, 3> kModePatterns{0, Bit(12), Bit(11)};
// By BITE selector index.
inline constexpr std::array<std::uint32_t, 2> kSelectorPatterns{2, 1};
// By BITE channel 0-7: bits 2-3 carry channels 0-3, bits 4-5 channels 4-7.
inline constexpr std::array<std::uint32_t, 8> kBiteChannelCodes{0x00, 0x04, 0x08, 0x0C,
                                                                0x00, 0x10, 0x20, 0x30};

constexpr bool IsMode(int mode) { return mode >= 0 && mode < static_cast<int>(kModePatterns.size()); }
constexpr bool IsOutputChannel(int channel) { return channel >= 0 && channel < 8; }
constexpr bool IsSelector(int selector) {
  return selector >= 0 && selector < static_cast<int>(kSelectorPatterns.size());
}
constexpr bool IsBiteChannel(int channel) {
  return channel >= 0 && channel < static_cast<int>(kBiteChannelCodes.size());
}

// mode: IsMode; channel: IsOutputChannel.
constexpr std::uint32_t PlaceRouting(std::uint32_t image, int mode, int channel) {
  image = (image & ~kModeBits) | kModePatterns[mode];
  return kOutputChannel.Place(image, static_cast<std::uint32_t>(channel));
}

// With enable 0 only the BITE group bits are cleared; selector and channel stay.
// Otherwise selector: IsSelector; channel: IsBiteChannel.
constexpr std::uint32_t PlaceBite(std::uint32_t image, int enable, int selector, int channel) {
  image &= ~kBiteBits;
  if (enable == 0) return image;
  image = (image & ~(kSelector.Mask() | kChannelCodeBits)) | kSelectorPatterns[selector] |
          kBiteChannelCodes[channel];
  return image | (channel < 4 ? kBiteLowGroup : kBiteHighGroup);
}

constexpr int DecodeMode(std::uint32_t image) {
  const std::uint32_t bits = image & kModeBits;
  if (bits == 0) return 0;
  return bits == Bit(12) ? 1 : 2;
}

constexpr int DecodeOutputChannel(std::uint32_t image) {
  return static_cast<int>(kOutputChannel.Get(image));
}

struct Bite {
  int selector;
  int channel;
};

// nullopt when BITE is off. Codes are matched from channel 7 down, so code 0 is
// channel 4 unless only the low group bit is set. Bits 2-5 that are no channel code
// (both halves non-zero) are read by the group bit that is set: the low half for
// channels 0-3, else the high half for channels 4-7.
constexpr std::optional<Bite> DecodeBite(std::uint32_t image) {
  if ((image & kBiteBits) == 0) return std::nullopt;
  const int selector = kSelector.Get(image) == 1 ? 1 : 0;
  const std::uint32_t code = image & kChannelCodeBits;
  const bool low_group_only = (image & kBiteBits) == kBiteLowGroup;
  for (int channel = 7; channel >= 0; --channel) {
    if (kBiteChannelCodes[channel] != code) continue;
    return Bite{selector, channel == 4 && low_group_only ? 0 : channel};
  }
  const int channel = low_group_only ? static_cast<int>((code >> 2) & 3)
                                     : 4 + static_cast<int>((code >> 4) & 3);
  return Bite{selector, channel};
}

static_assert(DecodeBite(PlaceBite(0, 1, 0, 4))->channel == 4);
static_assert(DecodeBite(PlaceBite(0, 1, 1, 0))->channel == 0);
static_assert(DecodeBite(PlaceBite(0, 1, 1, 6))->selector == 1);
static_assert(DecodeMode(Bit(11) | Bit(12)) == 2);

}  // namespace qrv500::driver::output_register
