#include "frame_receiver.h"

#include <cstring>
#include <span>

#include "frame_crc.h"

namespace qrv500::link {

namespace {

ReceiverState After(ReceiverState state) {
  return static_cast<ReceiverState>(static_cast<std::uint8_t>(state) + 1);
}

}  // namespace

ReceiverEvent FrameReceiver::Advance(ReceiverState next) {
  state_ = next;
  return ReceiverEvent::Taken;
}

ReceiverEvent FrameReceiver::Step(std::uint8_t byte, std::uint8_t* out, InputDiscard& input) {
  switch (state_) {
    case ReceiverState::AwaitStart:
      position_ = 0;
      Store(byte);
      if (byte != kFrameStartByte) return ReceiverEvent::Ignored;
      return Advance(ReceiverState::AwaitAddress);
    case ReceiverState::AwaitAddress:
    case ReceiverState::AwaitBoard:
    case ReceiverState::AwaitModuleType:
    case ReceiverState::AwaitCommand:
      Store(byte);
      return Advance(After(state_));
    case ReceiverState::AwaitLength:
      return TakeLength(byte);
    case ReceiverState::AwaitData:
      --remaining_;
      Store(byte);
      return Advance(remaining_ == 0 ? ReceiverState::AwaitCrcLow : ReceiverState::AwaitData);
    case ReceiverState::AwaitCrcLow:
      return TakeCrcLow(byte);
    case ReceiverState::AwaitCrcHigh:
      return TakeCrcHigh(byte, out, input);
  }
  return ReceiverEvent::Ignored;
}

ReceiverEvent FrameReceiver::TakeLength(std::uint8_t byte) {
  Store(byte);
  frame_length_ = byte;
  remaining_ = byte;
  // The guard comes before any data byte: a longer frame would run past the buffer.
  if (frame_length_ > kMaxReceivedDataLength) {
    state_ = ReceiverState::AwaitStart;
    return ReceiverEvent::Dropped;
  }
  return Advance(frame_length_ == 0 ? ReceiverState::AwaitCrcLow : ReceiverState::AwaitData);
}

ReceiverEvent FrameReceiver::TakeCrcLow(std::uint8_t byte) {
  Store(byte);
  computed_crc_ = FrameCrc(std::span(buffer_.data(), kFrameHeaderSize + frame_length_));
  if (byte != (computed_crc_ & 0xFFu)) {
    state_ = ReceiverState::AwaitStart;
    return ReceiverEvent::Dropped;
  }
  return Advance(ReceiverState::AwaitCrcHigh);
}

ReceiverEvent FrameReceiver::TakeCrcHigh(std::uint8_t byte, std::uint8_t* out,
                                         InputDiscard& input) {
  // Whatever followed the frame is lost, matching CRC or not: the chassis sends one
  // answer per request, so anything behind it is stale.
  input.DiscardWaitingInput();
  Store(byte);
  state_ = ReceiverState::AwaitStart;
  if (byte != (computed_crc_ >> 8)) return ReceiverEvent::Dropped;
  std::memcpy(out, buffer_.data(), kFrameHeaderSize + frame_length_);
  return ReceiverEvent::Completed;
}

}  // namespace qrv500::link
