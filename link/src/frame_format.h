// The link's frame buffers, sized by the frame layout.
#pragma once

#include <cstddef>

#include "frame_layout.h"

namespace qrv500::link {

inline constexpr std::size_t kTransmitBufferSize = 1000;
inline constexpr std::size_t kReceiveBufferSize = 100;
// The largest received frame that fits the receive buffer with its CRC.
inline constexpr std::size_t kMaxReceivedDataLength =
    kReceiveBufferSize - kFrameHeaderSize - kFrameCrcSize;
static_assert(kMaxReceivedDataLength == 92);
static_assert(kFrameHeaderSize + kMaxFrameDataLength + kFrameCrcSize <= kTransmitBufferSize);

}  // namespace qrv500::link
