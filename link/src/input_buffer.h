// Bytes read from a device ahead of the caller: one system call takes everything that
// has arrived, and the callers take it from here a byte or a block at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace qrv500::link {

class InputBuffer {
 public:
  static constexpr std::size_t kCapacity = 1050;  // the driver's input queue size

  bool empty() const { return begin_ == end_; }
  std::size_t size() const { return end_ - begin_; }

  // The room behind the held bytes, which move to the front first; fill it, then Added.
  std::span<std::uint8_t> Room() {
    if (begin_ > 0) {
      std::memmove(bytes_.data(), bytes_.data() + begin_, size());
      end_ -= begin_;
      begin_ = 0;
    }
    return std::span(bytes_).subspan(end_);
  }
  void Added(std::size_t count) { end_ += count; }

  void Clear() { begin_ = end_ = 0; }

  // Must not be empty.
  std::uint8_t Take() { return bytes_[begin_++]; }

  // Moves up to capacity held bytes to out; returns how many.
  std::size_t TakeInto(std::uint8_t* out, std::size_t capacity) {
    const std::size_t count = std::min(capacity, size());
    if (count > 0) std::memcpy(out, bytes_.data() + begin_, count);
    begin_ += count;
    return count;
  }

 private:
  std::array<std::uint8_t, kCapacity> bytes_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace qrv500::link
