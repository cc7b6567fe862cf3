// Opening a journal file without trusting its place: never through a symbolic link,
// never a FIFO or a device, never another user's file unless it is meant to be shared
// (group-writable by a group of ours), never a file someone made read-only.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "unique_fd.h"

namespace qrv500::journal {

using FileHandle = sim::UniqueFd;

struct OpenedFile {
  FileHandle file;
  struct stat status {};
  std::string error;  // empty when file is open; else names the path and the reason
};

enum class Access { kRead, kAppend };

// kAppend creates a missing file with mode 0640, and missing folders with mode 0750.
OpenedFile OpenJournalFile(const std::filesystem::path& path, Access access);

// The checks of kAppend on an open file: a regular file that we may write.
std::string WritableFileFault(const std::filesystem::path& path, const struct stat& status);

// flock with a bound on the wait: empty on success, else the reason.
std::string LockFile(int fd, bool exclusive, std::chrono::milliseconds wait);

// The journal's older files, oldest first: path.1, path.2, ... as rotation left them.
std::vector<std::filesystem::path> RotatedFiles(const std::filesystem::path& path);
std::filesystem::path RotatedName(const std::filesystem::path& path, int number);

// "path: reason" with the system's text for error.
std::string SystemFault(const std::filesystem::path& path, int error);

}  // namespace qrv500::journal
