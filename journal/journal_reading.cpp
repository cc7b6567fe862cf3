/*
 * Feeds a journal's lines or records to a callback, oldest file first. ForEachRecord filters what
 * ForEachLine delivers, which opens, locks and reads one file at a time. The callback runs while
 * that file's shared lock is held, so a slow one holds up an append.
 */
#include "journal_reading.h"

#include "journal_file.h"

namespace qrv500::journal {

std::vector<std::filesystem::path> JournalFiles(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> files = RotatedFiles(path);
  files.push_back(path);
  return files;
}

std::string ForEachLine(const std::vector<std::filesystem::path>& files, const JournalLimits& limits,
                        const std::function<bool(const std::filesystem::path&, const JournalLine&)>& each) {
  for (const std::filesystem::path& file : files) {
    OpenedFile opened = OpenJournalFile(file, Access::kRead);
    if (!opened.error.empty()) return opened.error;
    if (std::string fault = LockFile(opened.file.Get(), false, limits.lock_wait); !fault.empty())
      return file.string() + ": " + fault;
    LineReader reader(opened.file.Get(), limits.record_bytes);
    // Stopping early gives the same empty text as reaching the end; a caller that must tell them
    // apart keeps its own note.
    while (const auto line = reader.Next())
      if (!each(file, *line)) return {};
    if (!reader.error().empty()) return file.string() + ": " + reader.error();
  }
  return {};
}

std::string ForEachRecord(const std::filesystem::path& path, const JournalLimits& limits,
                          const std::function<bool(const Json&)>& each) {
  return ForEachLine(JournalFiles(path), limits, [&each](const std::filesystem::path&, const JournalLine& line) {
    if (line.too_long || line.unterminated) return true;
    const auto json = ParseLine(line.text);
    // The header carries no record number and is dropped here; true means go on with the next
    // line.
    if (!json || !json->contains(kRecordKey)) return true;
    return each(*json);
  });
}

}  // namespace qrv500::journal
