/*
 * Gathers bytes in pending_ and hands out each finished piece by exchanging the buffer for a new
 * one. The first byte held decides whether the piece is a frame or noise.
 */
#include "line/frame_splitter.h"

#include <utility>

namespace qrv500::cli {

std::optional<BusPiece> FrameSplitter::Feed(std::uint8_t byte) {
  // Inside a frame the start value is ordinary data and must not cut it.
  if (byte == link::kFrameStartByte && !pending_.empty() && !InFrame()) {
    BusPiece noise{BusPiece::Kind::kNoise, std::exchange(pending_, Bytes{byte})};
    return noise;
  }
  pending_.push_back(byte);
  if (InFrame() && FrameComplete())
    return BusPiece{BusPiece::Kind::kFrame, std::exchange(pending_, {})};
  return std::nullopt;
}

std::optional<BusPiece> FrameSplitter::Flush() {
  if (pending_.empty()) return std::nullopt;
  const auto kind = InFrame() ? BusPiece::Kind::kIncomplete : BusPiece::Kind::kNoise;
  return BusPiece{kind, std::exchange(pending_, {})};
}

bool FrameSplitter::FrameComplete() const {
  if (pending_.size() <= link::kFrameLengthOffset) return false;
  // A length byte of 3 means 6 header + 3 data + 2 CRC = 11 bytes.
  return pending_.size() == kFrameOverhead + pending_[link::kFrameLengthOffset];
}

}  // namespace qrv500::cli
