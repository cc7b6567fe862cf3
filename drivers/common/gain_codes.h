// Gain index (the forms' list order) to the module's 4-bit gain code. The code's upper
// two bits multiply by 1, 10 or 100, its lower two bits by 1, 2, 5 or 10.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace qrv500::driver {

//                                          gain: 1  2  5  10 20 50 100 200 500 1000
inline constexpr std::array<std::uint8_t, 10> kGainCodes{0, 1, 2, 3, 5, 6, 7, 9, 10, 11};

constexpr bool IsGainIndex(int index) {
  return index >= 0 && index < static_cast<int>(kGainCodes.size());
}

// Codes 4, 8 and 12 to 15 are never written and have no index.
constexpr std::optional<int> GainIndexOfCode(std::uint32_t code) {
  for (std::size_t i = 0; i < kGainCodes.size(); ++i)
    if (kGainCodes[i] == code) return static_cast<int>(i);
  return std::nullopt;
}

}  // namespace qrv500::driver
