// Integers in frame data travel least significant byte first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qrv500::driver {

template <std::size_t N>
constexpr std::array<std::uint8_t, N> ToLittleEndian(std::uint64_t value) {
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

constexpr std::uint32_t FromLittleEndian(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace qrv500::driver
