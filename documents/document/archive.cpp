/*
 * Turns values into little-endian bytes and back, with one Exchange call serving both directions,
 * so a record's layout is written down once. Each Exchange passes its value as raw bits to
 * ExchangeBits, which appends them or replaces them from the source.
 */
#include "document/archive.h"

#include <bit>
#include <limits>

namespace qrv500::documents {

static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559);

Archive::Archive(bool storing, std::span<const std::uint8_t> source)
    : storing_(storing), source_(source) {}

Archive Archive::ForStoring() { return Archive(true, {}); }

Archive Archive::ForLoading(std::span<const std::uint8_t> bytes) { return Archive(false, bytes); }

void Archive::Exchange(std::int32_t& value) {
  std::uint64_t bits = static_cast<std::uint32_t>(value);
  ExchangeBits(bits, sizeof value);
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

void Archive::Exchange(double& value) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  ExchangeBits(bits, sizeof value);
  value = std::bit_cast<double>(bits);
}

void Archive::ExchangeBits(std::uint64_t& bits, std::size_t size) {
  if (storing_) {
    for (std::size_t i = 0; i < size; ++i)
      stored_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return;
  }
  // Too few bytes left: bits and position stay, so the caller gets its own value back.
  if (source_.size() - position_ < size) return;
  bits = 0;
  // Starts at the highest byte: 2C 01 00 00 gives 300.
  for (std::size_t i = size; i-- > 0;) bits = (bits << 8) | source_[position_ + i];
  position_ += size;
}

}  // namespace qrv500::documents
