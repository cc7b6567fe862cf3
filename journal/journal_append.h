// Adding a record to a journal that other processes append to at the same time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "journal_format.h"
#include "journal_lines.h"

namespace qrv500::journal {

struct AppendResult {
  std::string error;  // empty on success; else names the journal and the reason
  std::int64_t record = 0;  // the number the record got
  bool ok() const { return error.empty(); }
};

// Writes body as the next record: one write of one line under the file's exclusive
// lock, synced to the disk before it returns. A record that would take the file past
// limits.rotate_bytes starts a new file, the old one kept as path.N. A failed write
// leaves the file as it was.
AppendResult AppendRecord(const std::filesystem::path& path, const Json& body, const JournalLimits& limits = {});

// Whether a record could be appended now: the file opens safely, its lock can be had,
// and the disk and the process's file size limit leave room. Empty when so; else the
// reason. The file is made if it is missing.
std::string CheckJournalWritable(const std::filesystem::path& path, const JournalLimits& limits = {});

// The first line of a file: the format, the number of its first record, and for a file
// that rotation began, the hash of the last line of the file before it.
std::string HeaderLine(std::int64_t first_record, const std::string& continues);

}  // namespace qrv500::journal
