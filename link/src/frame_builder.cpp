/*
 * Lays header, data and CRC one after another in the caller's buffer. The returned span views that
 * buffer, so it holds the frame only until the buffer is reused or destroyed.
 */
#include "frame_builder.h"

#include <algorithm>
#include <cassert>

#include "frame_crc.h"

namespace qrv500::link {

namespace {

std::uint8_t LowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

std::span<const std::uint8_t> BuildFrame(const FrameHeader& header,
                                         std::span<const std::uint8_t> data,
                                         TransmitBuffer& buffer) {
  // The length travels in a single byte, which holds no more than 255.
  assert(data.size() <= kMaxFrameDataLength);
  const std::array<std::uint8_t, kFrameHeaderSize> head{
      kFrameStartByte,
      LowByte(header.chassis_address),
      LowByte(header.board_number),
      LowByte(header.module_type),
      LowByte(header.command),
      static_cast<std::uint8_t>(data.size()),
  };
  auto end = std::copy(head.begin(), head.end(), buffer.begin());
  end = std::copy(data.begin(), data.end(), end);
  // The CRC covers the start byte too: 3 data bytes make 9 covered bytes and a frame of 11.
  const std::size_t covered = static_cast<std::size_t>(end - buffer.begin());
  const std::uint16_t crc = FrameCrc(std::span(buffer.data(), covered));
  // Low byte first, the order in which FrameReceiver checks them.
  buffer[covered] = static_cast<std::uint8_t>(crc & 0xFFu);
  buffer[covered + 1] = static_cast<std::uint8_t>(crc >> 8);
  return std::span(buffer.data(), covered + kFrameCrcSize);
}

}  // namespace qrv500::link
