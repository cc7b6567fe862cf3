// The frame layout shared by both directions: start byte, five header bytes, N data
// bytes, CRC low byte, CRC high byte.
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

inline constexpr std::size_t kTransmitBufferSize = 1000;
inline constexpr std::size_t kReceiveBufferSize = 100;
// The largest received frame that fits the receive buffer with its CRC.
inline constexpr std::size_t kMaxReceivedDataLength =
    kReceiveBufferSize - kFrameHeaderSize - kFrameCrcSize;
static_assert(kMaxReceivedDataLength == 92);
static_assert(kFrameHeaderSize + kMaxFrameDataLength + kFrameCrcSize <= kTransmitBufferSize);

}  // namespace qrv500::link
