// The bytes a network line has for its socket and the socket has not taken yet. The
// socket takes them from the front in pieces of any size; the front is an offset, and the
// taken bytes are dropped only once they make up half of what is held, so no byte is moved
// more than about once however small the pieces.
#pragma once

#include <cstddef>
#include <span>

#include "telnet_stream.h"

namespace qrv500::link {

class OutputQueue {
 public:
  bool empty() const { return size() == 0; }
  std::size_t size() const { return bytes_.size() - taken_; }

  // The bytes still to go, oldest first.
  std::span<const std::uint8_t> Waiting() const { return std::span(bytes_).subspan(taken_); }

  // Where new bytes are appended (and only appended): they go out behind the waiting ones.
  TelnetBytes& Tail() { return bytes_; }

  // The socket took the first count waiting bytes.
  void Taken(std::size_t count) {
    taken_ += count;
    if (taken_ == bytes_.size()) {
      bytes_.clear();
      taken_ = 0;
    } else if (2 * taken_ >= bytes_.size()) {
      bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(taken_));
      taken_ = 0;
    }
  }

  // Drops everything and gives the memory back.
  void Release() {
    TelnetBytes().swap(bytes_);
    taken_ = 0;
  }

 private:
  TelnetBytes bytes_;
  std::size_t taken_ = 0;
};

}  // namespace qrv500::link
