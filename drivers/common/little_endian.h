// Integers in frame data travel least significant byte first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qrv500::driver {

// The low N bytes of value, least significant first.
template <std::size_t N>
constexpr std::array<std::uint8_t, N> ToLittleEndian(std::uint64_t value) {
  static_assert(N <= sizeof(std::uint64_t));
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

// bytes read least significant first; bytes beyond the width of Value are shifted out.
template <typename Value = std::uint32_t>
constexpr Value FromLittleEndian(std::span<const std::uint8_t> bytes) {
  Value value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;)
    value = static_cast<Value>((value << 8) | bytes[i]);
  return value;
}

static_assert(ToLittleEndian<4>(300)[1] == 0x01);
static_assert(FromLittleEndian<std::uint64_t>(std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}) ==
              0x060504030201u);

}  // namespace qrv500::driver
