// The record of a document file: values one after the other, each little-endian
// (int32 as 4 bytes, double as the 8 bytes of an IEEE 754 double), no header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qrv500::documents {

class Archive {
 public:
  static Archive ForStoring();
  // bytes must outlive the archive.
  static Archive ForLoading(std::span<const std::uint8_t> bytes);

  // Storing appends value; loading reads the next value into it. A load past the end
  // leaves value as it was.
  void Exchange(std::int32_t& value);
  void Exchange(double& value);
  template <class T, std::size_t N>
  void Exchange(std::array<T, N>& values) {
    for (T& value : values) Exchange(value);
  }

  // What storing has written.
  const std::vector<std::uint8_t>& Stored() const { return stored_; }

 private:
  Archive(bool storing, std::span<const std::uint8_t> source);
  void ExchangeBits(std::uint64_t& bits, std::size_t size);

  bool storing_;
  std::vector<std::uint8_t> stored_;
  std::span<const std::uint8_t> source_;
  std::size_t position_ = 0;
};

}  // namespace qrv500::documents
