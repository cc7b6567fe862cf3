// The frame layout of both directions: start byte, chassis address, board number, module
// type, command byte, length N, N data bytes, CRC low byte, CRC high byte (frame_crc.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qrv500::link {

inline constexpr std::uint8_t kFrameStartByte = 155;
inline constexpr std::size_t kFrameCommandOffset = 4;
inline constexpr std::size_t kFrameLengthOffset = 5;
inline constexpr std::size_t kFrameHeaderSize = 6;  // start byte up to the length byte
inline constexpr std::size_t kFrameCrcSize = 2;
inline constexpr std::size_t kMaxFrameDataLength = 255;
inline constexpr std::size_t kFrameDataOffset = kFrameHeaderSize;

// An answer's command byte: the request's with this bit set, or the error answer, whose
// one data byte is the module's error number.
inline constexpr std::uint8_t kFrameAnswerBit = 0x80;
inline constexpr std::uint8_t kFrameErrorAnswerCommand = 150;

}  // namespace qrv500::link
