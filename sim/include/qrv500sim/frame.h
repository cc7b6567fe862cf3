// One frame of the chassis line, in both directions: start byte 155, chassis address,
// board number, module type, command byte, length N, N data bytes, CRC-16/X-25 low
// byte then high byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "frame_layout.h"

namespace qrv500::sim {

using Bytes = std::vector<std::uint8_t>;

struct Frame {
  std::uint8_t chassis_address = 0;
  std::uint8_t board_number = 0;
  std::uint8_t module_type = 0;
  std::uint8_t command = 0;
  Bytes data;

  bool operator==(const Frame&) const = default;
};

// The frame's bytes with its CRC. data must hold at most 255 bytes.
Bytes Encode(const Frame& frame);

// A frame from its bytes, CRC included or not; bytes must hold the header and the
// N data bytes that its length byte announces.
Frame Decode(std::span<const std::uint8_t> bytes);

// True when the last two of bytes are the CRC of the others.
bool HasValidCrc(std::span<const std::uint8_t> bytes);

}  // namespace qrv500::sim
