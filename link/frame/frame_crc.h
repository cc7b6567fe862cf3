// CRC-16/X-25 of a frame: reflected polynomial 0x8408, initial value 0xFFFF, final XOR
// 0xFFFF. The polynomial can be seen in entry 128 of the table, 0x8408.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qrv500::link {

// Computes the frame checksum with one table lookup per byte. MakeCrcTable fills the table at
// compile time and FrameCrc runs over the bytes with it. The static_asserts stop the build when a
// changed constant or loop no longer gives the known values. An empty span gives 0xFFFF ^ 0xFFFF =
// 0.
inline constexpr std::uint16_t kCrcPolynomialReflected = 0x8408;
inline constexpr std::uint16_t kCrcInitial = 0xFFFF;
inline constexpr std::uint16_t kCrcFinalXor = 0xFFFF;

constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < table.size(); ++i) {
    std::uint16_t value = static_cast<std::uint16_t>(i);
    // Entry 128 shifts down to 1 in seven steps without an XOR; the eighth gives 0 ^ 0x8408.
    for (int bit = 0; bit < 8; ++bit)
      value = (value & 1u) ? static_cast<std::uint16_t>((value >> 1) ^ kCrcPolynomialReflected)
                           : static_cast<std::uint16_t>(value >> 1);
    table[i] = value;
  }
  return table;
}

inline constexpr std::array<std::uint16_t, 256> kCrcTable = MakeCrcTable();
static_assert(kCrcTable[1] == 0x1189 && kCrcTable[128] == 0x8408 && kCrcTable[255] == 0x0F78);

constexpr std::uint16_t FrameCrc(std::span<const std::uint8_t> bytes) {
  std::uint16_t crc = kCrcInitial;
  for (std::uint8_t b : bytes)
    crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ b) & 0xFFu]);
  return crc ^ kCrcFinalXor;
}

constexpr std::array<std::uint8_t, 9> kCrcCheckInput{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
static_assert(FrameCrc(kCrcCheckInput) == 0x906E);

}  // namespace qrv500::link
