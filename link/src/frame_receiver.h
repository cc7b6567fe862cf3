// Recognises an incoming frame one byte at a time. The machine does no I/O: the one
// thing it needs from the port, dropping input that waits behind a frame's last byte,
// goes through InputDiscard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frame_format.h"

namespace qrv500::link {

class InputDiscard {
 public:
  // Drops whatever input is already waiting; failures are of no interest.
  virtual void DiscardWaitingInput() = 0;

 protected:
  ~InputDiscard() = default;
};

enum class ReceiverState : std::uint8_t {
  AwaitStart = 0,
  AwaitAddress = 1,
  AwaitBoard = 2,
  AwaitModuleType = 3,
  AwaitCommand = 4,
  AwaitLength = 5,
  AwaitData = 6,
  AwaitCrcLow = 7,
  AwaitCrcHigh = 8,
};

class FrameReceiver {
 public:
  // Starts waiting for a start byte, whatever was received before.
  void Reset() { state_ = ReceiverState::AwaitStart; }

  // Handles one received byte. True when it completed a frame with a correct CRC: the
  // frame without its CRC (N + 6 bytes for N data bytes, at most 98) is then in out, which
  // must hold that many; out is not touched otherwise. A wrong CRC byte or a length above
  // 92 drops the frame. In AwaitCrcHigh, input asks the port to drop waiting input before
  // the CRC is compared.
  bool Step(std::uint8_t byte, std::uint8_t* out, InputDiscard& input);

  ReceiverState state() const { return state_; }

  // The fewest bytes that can complete a frame from here: the shortest frame while
  // waiting for a start byte, the header's rest and the CRC before the length is known,
  // then exactly what the length announced. A reader need not look before they can be in.
  std::size_t BytesToComplete() const;

 private:
  void Store(std::uint8_t byte) { buffer_[position_++] = byte; }
  void TakeLength(std::uint8_t byte);
  void TakeCrcLow(std::uint8_t byte);
  bool TakeCrcHigh(std::uint8_t byte, std::uint8_t* out, InputDiscard& input);

  ReceiverState state_ = ReceiverState::AwaitStart;
  std::size_t position_ = 0;
  std::size_t frame_length_ = 0;
  std::size_t remaining_ = 0;
  std::uint16_t computed_crc_ = 0;
  // Last, so that a write past it leaves the object, where a sanitizer sees it.
  std::array<std::uint8_t, kReceiveBufferSize> buffer_{};
};

}  // namespace qrv500::link
