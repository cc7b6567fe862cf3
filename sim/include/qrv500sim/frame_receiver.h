// The chassis's own frame receiver: a start byte opens a frame, the length byte says
// where it ends, and the CRC decides whether it counts. Unlike the PC's receiver it
// also drops a frame that stalls: a gap of more than kIdleGap between two of its bytes
// means the sender gave up on it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "qrv500sim/frame.h"

namespace qrv500::sim {

using Clock = std::chrono::steady_clock;

class FrameReceiver {
 public:
  static constexpr auto kIdleGap = std::chrono::milliseconds(50);

  struct Event {
    enum class Kind { kFrame, kBadCrc, kStalled };
    Kind kind;
    Bytes bytes;  // the frame's bytes as received, CRC included when it arrived
  };

  // Takes one byte that arrived at `arrival`. Returns a complete frame with a good
  // CRC, a frame dropped for a bad CRC or for stalling, or nothing.
  std::optional<Event> Step(std::uint8_t byte, Clock::time_point arrival);

 private:
  bool Complete() const;

  Bytes pending_;
  Clock::time_point last_arrival_{};
};

}  // namespace qrv500::sim
