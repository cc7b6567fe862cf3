// The journal's file format: JSON Lines, a header line first, then one record per line.
// Each record names the SHA-256 (hex) of the line before it, the header's for the first,
// so that a changed, removed or inserted line breaks the chain. A file that rotation
// started names, in its header, the hash of the last line of the file before it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qrv500::journal {

inline constexpr std::string_view kFormatName = "kelvo500-journal";
inline constexpr int kFormatVersion = 1;

// Header keys.
inline constexpr const char* kFormatKey = "format";
inline constexpr const char* kVersionKey = "version";
inline constexpr const char* kFirstRecordKey = "first_record";  // the number of the file's first record
inline constexpr const char* kContinuesKey = "continues";  // hash of the older file's last line

// Keys every record starts with.
inline constexpr const char* kRecordKey = "record";  // 1, 2, ... across rotation
inline constexpr const char* kPreviousKey = "previous";

struct JournalLimits {
  // A longer record is refused, and a reader skips a longer line as damaged.
  std::size_t record_bytes = 64 * 1024;
  // A file that would grow past this is kept under a numbered name and a new one begun.
  std::uint64_t rotate_bytes = 16 * 1024 * 1024;
  // How long an append waits for the lock that another process holds.
  std::chrono::milliseconds lock_wait{10'000};
};

}  // namespace qrv500::journal
