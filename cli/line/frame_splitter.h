// Cuts a byte stream seen on the line into frames, for the bus monitor: start byte 155,
// chassis address, board, type, command, length N, N data bytes, two CRC bytes.
// Eats one byte at a time and says when a piece is complete; no I/O inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "frame_layout.h"

namespace qrv500::cli {

using Bytes = std::vector<std::uint8_t>;

struct BusPiece {
  enum class Kind {
    kFrame,       // a whole frame by its length byte (the CRC is not judged here)
    kNoise,       // bytes before a start byte
    kIncomplete,  // a frame cut short by a pause on the line
  };
  Kind kind;
  Bytes bytes;
};

inline constexpr std::size_t kFrameOverhead = link::kFrameHeaderSize + link::kFrameCrcSize;

class FrameSplitter {
 public:
  // A start byte ends a run of noise, which is returned; the last byte of a frame
  // returns the frame. Otherwise nothing is complete yet.
  std::optional<BusPiece> Feed(std::uint8_t byte);

  // The line went quiet: whatever is held is returned and the splitter starts afresh.
  std::optional<BusPiece> Flush();

 private:
  bool InFrame() const { return !pending_.empty() && pending_.front() == link::kFrameStartByte; }
  bool FrameComplete() const;

  Bytes pending_;
};

}  // namespace qrv500::cli
