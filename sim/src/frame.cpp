/*
 * Converts frames to and from their bytes on the line, with Encode appending the CRC that
 * HasValidCrc tests.
 */
#include "qrv500sim/frame.h"

#include <cassert>

#include "frame_crc.h"

namespace qrv500::sim {

Bytes Encode(const Frame& frame) {
  // The length field is one byte, so 256 data bytes would be announced as 0.
  assert(frame.data.size() <= 255);
  Bytes bytes;
  bytes.reserve(link::kFrameHeaderSize + frame.data.size() + link::kFrameCrcSize);
  bytes.assign({link::kFrameStartByte, frame.chassis_address, frame.board_number, frame.module_type,
                frame.command, static_cast<std::uint8_t>(frame.data.size())});
  bytes.insert(bytes.end(), frame.data.begin(), frame.data.end());
  // Covers everything from the start byte to the last data byte; the CRC follows low byte first.
  const std::uint16_t crc = link::FrameCrc(bytes);
  bytes.push_back(static_cast<std::uint8_t>(crc & 0xFFu));
  bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
  return bytes;
}

// Tests neither size nor CRC, so the bytes must already be a complete frame.
Frame Decode(std::span<const std::uint8_t> bytes) {
  const auto data = bytes.subspan(link::kFrameHeaderSize, bytes[link::kFrameLengthOffset]);
  return Frame{bytes[1], bytes[2], bytes[3], bytes[4], Bytes(data.begin(), data.end())};
}

bool HasValidCrc(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < link::kFrameCrcSize) return false;
  const std::size_t covered = bytes.size() - link::kFrameCrcSize;
  const std::uint16_t crc = link::FrameCrc(bytes.first(covered));
  return bytes[covered] == (crc & 0xFFu) && bytes[covered + 1] == (crc >> 8);
}

}  // namespace qrv500::sim
