// Register fields as data: a setting's bits named once by their register positions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qrv500::driver {

// A field whose value bit i sits at register bit positions[i]; the positions need not
// be contiguous (the gain fields wrap across byte boundaries).
template <std::size_t N>
struct ScatteredField {
  std::array<std::uint8_t, N> positions;

  constexpr std::uint32_t Mask() const {
    std::uint32_t mask = 0;
    for (std::uint8_t p : positions) mask |= std::uint32_t{1} << p;
    return mask;
  }

  // word with the field replaced by the low N bits of value.
  constexpr std::uint32_t Place(std::uint32_t word, std::uint32_t value) const {
    word &= ~Mask();
    for (std::size_t i = 0; i < N; ++i)
      if ((value >> i) & 1u) word |= std::uint32_t{1} << positions[i];
    return word;
  }

  constexpr std::uint32_t Get(std::uint32_t word) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < N; ++i) value |= ((word >> positions[i]) & 1u) << i;
    return value;
  }
};

// A field of contiguous bits starting at `shift`.
struct BitRange {
  std::uint8_t shift;
  std::uint8_t width;

  constexpr std::uint32_t Mask() const { return ((std::uint32_t{1} << width) - 1u) << shift; }
  constexpr std::uint32_t Place(std::uint32_t word, std::uint32_t value) const {
    return (word & ~Mask()) | ((value << shift) & Mask());
  }
  constexpr std::uint32_t Get(std::uint32_t word) const { return (word & Mask()) >> shift; }
};

constexpr std::uint32_t Bit(unsigned position) { return std::uint32_t{1} << position; }

static_assert(ScatteredField<4>{{23, 8, 9, 10}}.Mask() == 0x00800700u);
static_assert(ScatteredField<4>{{29, 30, 31, 16}}.Place(0, 0xB) == 0x60010000u);
static_assert(BitRange{6, 3}.Place(0xFFFF, 2) == 0xFEBFu);

}  // namespace qrv500::driver
