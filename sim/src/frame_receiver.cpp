/*
 * Cuts the incoming bytes into frames, one byte per Step call, and reports each complete, damaged
 * or stalled frame.
 */
#include "qrv500sim/frame_receiver.h"

#include <utility>

namespace qrv500::sim {

std::optional<FrameReceiver::Event> FrameReceiver::Step(std::uint8_t byte,
                                                        Clock::time_point arrival) {
  std::optional<Event> stalled;
  // A stall is noticed only when the next byte arrives.
  if (!pending_.empty() && arrival - last_arrival_ > kIdleGap)
    stalled = Event{Event::Kind::kStalled, std::exchange(pending_, {})};
  last_arrival_ = arrival;
  // Between frames, anything but a start byte is dropped.
  if (pending_.empty() && byte != link::kFrameStartByte) return stalled;
  pending_.push_back(byte);
  if (!Complete()) return stalled;
  // A byte that follows a stall starts a new frame, so it never completes one too.
  const bool good = HasValidCrc(pending_);
  return Event{good ? Event::Kind::kFrame : Event::Kind::kBadCrc, std::exchange(pending_, {})};
}

bool FrameReceiver::Complete() const {
  // Until the length byte has arrived, it must not be read.
  return pending_.size() > link::kFrameLengthOffset &&
         pending_.size() == link::kFrameHeaderSize + pending_[link::kFrameLengthOffset] + link::kFrameCrcSize;
}

}  // namespace qrv500::sim
