/*
 * Rebuilds a frame from single bytes with a state machine. Step stores each byte and moves the
 * state on; the length byte decides whether data follows, and the two CRC bytes are checked one at
 * a time against a CRC computed once. Only a matching last byte copies the frame out and returns
 * true. An oversized length or a wrong CRC byte drops the frame and waits for a new start byte.
 */
#include "frame_receiver.h"

#include <cstring>
#include <span>

#include "frame_crc.h"

namespace qrv500::link {

namespace {

// Needs the enumerators to stand in the order in which the header bytes arrive.
ReceiverState After(ReceiverState state) {
  return static_cast<ReceiverState>(static_cast<std::uint8_t>(state) + 1);
}

}  // namespace

bool FrameReceiver::Step(std::uint8_t byte, std::uint8_t* out, InputDiscard& input) {
  switch (state_) {
    case ReceiverState::AwaitStart:
      // Each candidate goes to the front of the buffer, so the next one overwrites a byte that
      // starts no frame.
      position_ = 0;
      Store(byte);
      if (byte == kFrameStartByte) state_ = ReceiverState::AwaitAddress;
      return false;
    case ReceiverState::AwaitAddress:
    case ReceiverState::AwaitBoard:
    case ReceiverState::AwaitModuleType:
    case ReceiverState::AwaitCommand:
      Store(byte);
      state_ = After(state_);
      return false;
    case ReceiverState::AwaitLength:
      TakeLength(byte);
      return false;
    case ReceiverState::AwaitData:
      // At least 1 here, since TakeLength skips this state for a length of 0; the decrement can't
      // wrap.
      --remaining_;
      Store(byte);
      if (remaining_ == 0) state_ = ReceiverState::AwaitCrcLow;
      return false;
    case ReceiverState::AwaitCrcLow:
      TakeCrcLow(byte);
      return false;
    case ReceiverState::AwaitCrcHigh:
      return TakeCrcHigh(byte, out, input);
  }
  return false;
}

void FrameReceiver::TakeLength(std::uint8_t byte) {
  Store(byte);
  frame_length_ = byte;
  remaining_ = byte;
  // The guard comes before any data byte: a longer frame would run past the buffer.
  if (frame_length_ > kMaxReceivedDataLength)
    state_ = ReceiverState::AwaitStart;
  else
    state_ = frame_length_ == 0 ? ReceiverState::AwaitCrcLow : ReceiverState::AwaitData;
}

void FrameReceiver::TakeCrcLow(std::uint8_t byte) {
  Store(byte);
  computed_crc_ = FrameCrc(std::span(buffer_.data(), kFrameHeaderSize + frame_length_));
  state_ = byte == (computed_crc_ & 0xFFu) ? ReceiverState::AwaitCrcHigh
                                           : ReceiverState::AwaitStart;
}

bool FrameReceiver::TakeCrcHigh(std::uint8_t byte, std::uint8_t* out, InputDiscard& input) {
  // Whatever followed the frame is lost, matching CRC or not: the chassis sends one
  // answer per request, so anything behind it is stale.
  input.DiscardWaitingInput();
  Store(byte);
  state_ = ReceiverState::AwaitStart;
  if (byte != (computed_crc_ >> 8)) return false;
  // out is written only for a good frame and needs room for the header and up to 92 data bytes,
  // without the CRC.
  std::memcpy(out, buffer_.data(), kFrameHeaderSize + frame_length_);
  return true;
}


// The fewest bytes that can still finish a frame from this state. Before the length is known it
// assumes no data: with start byte and address stored, 8 - 2 = 6 are left. With 5 data bytes due
// it is 5 + 2 = 7.
std::size_t FrameReceiver::BytesToComplete() const {
  constexpr std::size_t kShortestFrame = kFrameHeaderSize + kFrameCrcSize;
  switch (state_) {
    case ReceiverState::AwaitStart:
      return kShortestFrame;
    case ReceiverState::AwaitAddress:
    case ReceiverState::AwaitBoard:
    case ReceiverState::AwaitModuleType:
    case ReceiverState::AwaitCommand:
    case ReceiverState::AwaitLength:
      return kShortestFrame - position_;
    case ReceiverState::AwaitData:
      return remaining_ + kFrameCrcSize;
    case ReceiverState::AwaitCrcLow:
      return kFrameCrcSize;
    case ReceiverState::AwaitCrcHigh:
      return 1;
  }
  return 1;
}

}  // namespace qrv500::link
