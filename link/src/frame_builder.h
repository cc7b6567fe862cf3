// Lays out one outgoing frame.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "frame_format.h"

namespace qrv500::link {

struct FrameHeader {
  int chassis_address;
  int board_number;
  int module_type;
  int command;
};

using TransmitBuffer = std::array<std::uint8_t, kTransmitBufferSize>;

// Writes start byte, header (each value's low 8 bits), data and CRC into buffer and
// returns the data.size() + 8 bytes of the frame. data holds at most 255 bytes.
std::span<const std::uint8_t> BuildFrame(const FrameHeader& header,
                                         std::span<const std::uint8_t> data,
                                         TransmitBuffer& buffer);

}  // namespace qrv500::link
