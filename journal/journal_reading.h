// Reading a whole journal, its rotated files first, each under a shared lock so that no
// half-written record is seen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "journal_format.h"
#include "journal_lines.h"

namespace qrv500::journal {

// path.1, path.2, ... then path itself.
std::vector<std::filesystem::path> JournalFiles(const std::filesystem::path& path);

// Every line of each file in order, to each(file, line). Stops early when each returns
// false. Returns an empty text, or why a file could not be read.
std::string ForEachLine(const std::vector<std::filesystem::path>& files, const JournalLimits& limits,
                        const std::function<bool(const std::filesystem::path&, const JournalLine&)>& each);

// Every record (a line that parses and carries a number), to each(record). Lines that
// are no record are passed over: `qrv500 journal verify` is the place to hear of them.
std::string ForEachRecord(const std::filesystem::path& path, const JournalLimits& limits,
                          const std::function<bool(const Json&)>& each);

enum class ChainFault { kNone, kChanged, kRemoved, kInserted, kDamaged };

struct ChainReport {
  std::string error;  // a file could not be read: nothing was verified
  ChainFault fault = ChainFault::kNone;
  std::string text;  // the fault, naming the record, the line and the file
  std::filesystem::path file;  // where the fault shows
  std::size_t line = 0;
  std::int64_t records = 0;  // records that were found in order before any fault
  std::string last_hash;  // of the last line, when intact
};

// Walks the hash chain of every file of the journal at path.
ChainReport VerifyChain(const std::filesystem::path& path, const JournalLimits& limits = {});

}  // namespace qrv500::journal
