#include "journal_append.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "journal_file.h"
#include "sha256.h"

namespace qrv500::journal {
namespace {

// Rotation by another process between our open and our lock sends us round again.
constexpr int kOpenAttempts = 8;

std::string Dumped(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Where the next record joins the chain.
struct Tail {
  std::string previous;  // hash of the last line
  std::int64_t next_record = 1;
  bool needs_newline = false;  // the file ends inside a line (a damaged file)
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t newline; (newline = text.find('\n', start)) != std::string::npos; start = newline + 1)
    lines.push_back(text.substr(start, newline - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The number that follows a line: a record's own plus one, a header's first record.
std::optional<std::int64_t> NumberAfter(const std::string& line) {
  const auto json = ParseLine(line);
  if (!json) return std::nullopt;
  const auto record = json->find(kRecordKey);
  if (record != json->end() && record->is_number_integer()) return record->get<std::int64_t>() + 1;
  const auto first = json->find(kFirstRecordKey);
  if (first != json->end() && first->is_number_integer()) return first->get<std::int64_t>();
  return std::nullopt;
}

// Reads only as much of the end as the last line may take.
std::string ReadTail(int fd, off_t size, const JournalLimits& limits, Tail& tail) {
  const off_t window = std::min<off_t>(size, static_cast<off_t>(limits.record_bytes) + 2);
  std::string bytes(static_cast<std::size_t>(window), '\0');
  const ssize_t got = pread(fd, bytes.data(), bytes.size(), size - window);
  if (got != window) return got < 0 ? std::strerror(errno) : "the file changed while being read";
  tail.needs_newline = bytes.back() != '\n';
  if (!tail.needs_newline) bytes.pop_back();
  std::vector<std::string> lines = SplitLines(bytes);
  // A window that starts inside a line holds only part of it.
  if (window < size && !lines.empty() && lines.size() > 1) lines.erase(lines.begin());
  tail.previous = Sha256Hex(lines.empty() ? std::string() : lines.back());
  // In a damaged file, counted on from the last line that says its number.
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (const auto after = NumberAfter(lines[i])) {
      tail.next_record = *after + static_cast<std::int64_t>(lines.size() - 1 - i);
      break;
    }
  }
  return {};
}

std::string RecordLine(std::int64_t number, const std::string& previous, const Json& body) {
  Json line = {{kRecordKey, number}, {kPreviousKey, previous}};
  for (const auto& [key, value] : body.items()) line[key] = value;
  return Dumped(line);
}

// One write: a reader that holds the shared lock sees all of it or none of it, and what
// a failed write left (a full disk) is taken back.
std::string WriteOnce(int fd, const std::string& text, off_t size) {
  ssize_t written = write(fd, text.data(), text.size());
  // After a short write, the rest either goes too or says why not.
  if (written > 0 && written < static_cast<ssize_t>(text.size())) {
    const ssize_t rest = write(fd, text.data() + written, text.size() - static_cast<std::size_t>(written));
    written = rest < 0 ? rest : written + rest;
  }
  if (written == static_cast<ssize_t>(text.size())) return fsync(fd) == 0 ? "" : std::strerror(errno);
  const int error = written < 0 ? errno : EIO;
  if (ftruncate(fd, size) != 0) return std::string(std::strerror(error)) + "; a part of the record is left";
  return std::strerror(error);
}

std::string SyncFolder(const std::filesystem::path& folder) {
  FileHandle handle(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!handle.Valid() || fsync(handle.Get()) != 0) return SystemFault(folder, errno);
  return {};
}

// The old file keeps its name as path.N (a hard link first, so that path never goes
// missing), and a new file with the header that continues the chain takes path.
AppendResult Rotate(const std::filesystem::path& path, const Tail& tail, const Json& body,
                    const JournalLimits& limits) {
  const std::string header = HeaderLine(tail.next_record, tail.previous);
  const std::string text = header + "\n" + RecordLine(tail.next_record, Sha256Hex(header), body) + "\n";
  const std::filesystem::path fresh = path.string() + ".new." + std::to_string(getpid());
  unlink(fresh.c_str());  // left by a rotation of ours that was cut off
  FileHandle file(open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640));
  if (!file.Valid()) return {SystemFault(fresh, errno)};
  fchmod(file.Get(), 0640);
  if (const std::string fault = WriteOnce(file.Get(), text, 0); !fault.empty()) {
    unlink(fresh.c_str());
    return {path.string() + ": " + fault};
  }
  // Ours before anyone can open it, so that no one writes before our record.
  if (const std::string fault = LockFile(file.Get(), true, limits.lock_wait); !fault.empty()) {
    unlink(fresh.c_str());
    return {path.string() + ": " + fault};
  }
  const std::filesystem::path kept = RotatedName(path, static_cast<int>(RotatedFiles(path).size()) + 1);
  if (link(path.c_str(), kept.c_str()) != 0) {
    const std::string fault = SystemFault(kept, errno);
    unlink(fresh.c_str());
    return {fault};
  }
  if (rename(fresh.c_str(), path.c_str()) != 0) {
    const std::string fault = SystemFault(path, errno);
    unlink(kept.c_str());
    unlink(fresh.c_str());
    return {fault};
  }
  if (const std::string fault = SyncFolder(path.parent_path()); !fault.empty()) return {fault, tail.next_record};
  return {{}, tail.next_record};
}

}  // namespace

std::string HeaderLine(std::int64_t first_record, const std::string& continues) {
  Json header = {{kFormatKey, kFormatName}, {kVersionKey, kFormatVersion}, {kFirstRecordKey, first_record}};
  if (!continues.empty()) header[kContinuesKey] = continues;
  return Dumped(header);
}

AppendResult AppendRecord(const std::filesystem::path& path, const Json& body, const JournalLimits& limits) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    OpenedFile opened = OpenJournalFile(path, Access::kAppend);
    if (!opened.error.empty()) return {opened.error};
    const int fd = opened.file.Get();
    if (const std::string fault = LockFile(fd, true, limits.lock_wait); !fault.empty())
      return {path.string() + ": " + fault};
    struct stat named {};
    struct stat held {};
    if (lstat(path.c_str(), &named) != 0 || fstat(fd, &held) != 0) continue;
    if (named.st_dev != held.st_dev || named.st_ino != held.st_ino) continue;  // rotated meanwhile
    if (std::string fault = WritableFileFault(path, held); !fault.empty()) return {fault};

    Tail tail;
    std::string text;
    if (held.st_size == 0) {
      text = HeaderLine(1, {}) + "\n";
      tail.previous = Sha256Hex(text.substr(0, text.size() - 1));
    } else if (std::string fault = ReadTail(fd, held.st_size, limits, tail); !fault.empty()) {
      return {path.string() + ": " + fault};
    }
    const std::string line = RecordLine(tail.next_record, tail.previous, body);
    if (line.size() > limits.record_bytes)
      return {path.string() + ": the record is longer than the journal's limit of " +
              std::to_string(limits.record_bytes) + " bytes"};
    if (held.st_size > 0 && static_cast<std::uint64_t>(held.st_size) + line.size() + 1 > limits.rotate_bytes)
      return Rotate(path, tail, body, limits);
    text += (tail.needs_newline ? "\n" : "") + line + "\n";
    if (std::string fault = WriteOnce(fd, text, held.st_size); !fault.empty())
      return {path.string() + ": " + fault};
    return {{}, tail.next_record};
  }
  return {path.string() + ": the file keeps being replaced"};
}

std::string CheckJournalWritable(const std::filesystem::path& path, const JournalLimits& limits) {
  OpenedFile opened = OpenJournalFile(path, Access::kAppend);
  if (!opened.error.empty()) return opened.error;
  if (std::string fault = WritableFileFault(path, opened.status); !fault.empty()) return fault;
  if (std::string fault = LockFile(opened.file.Get(), true, limits.lock_wait); !fault.empty())
    return path.string() + ": " + fault;
  // Room for a record and a rotation's header.
  const std::uint64_t room = 2 * limits.record_bytes;
  struct statvfs disk {};
  if (fstatvfs(opened.file.Get(), &disk) != 0) return SystemFault(path, errno);
  if (static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize < room) return SystemFault(path, ENOSPC);
  rlimit size_limit{};
  if (getrlimit(RLIMIT_FSIZE, &size_limit) == 0 && size_limit.rlim_cur != RLIM_INFINITY &&
      static_cast<std::uint64_t>(opened.status.st_size) + room > size_limit.rlim_cur)
    return SystemFault(path, EFBIG);
  return {};
}

}  // namespace qrv500::journal
