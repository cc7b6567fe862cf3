// SHA-256 (FIPS 180-4), for the journal's hash chain and the hash of a record's settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qrv500::journal {

using Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  void Update(std::string_view bytes);
  // The digest of everything given; the object is spent afterwards.
  Digest Finish();

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t block_used_ = 0;
  std::uint64_t total_bytes_ = 0;
};

// The digest in lower-case hex, 64 characters.
std::string Sha256Hex(std::string_view bytes);

}  // namespace qrv500::journal
