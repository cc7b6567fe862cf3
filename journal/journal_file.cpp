#include "journal_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace qrv500::journal {
namespace {

constexpr mode_t kFileMode = 0640;
constexpr mode_t kFolderMode = 0750;
// More rotated files than this is not a journal we made.
constexpr int kMaxRotatedFiles = 100'000;

bool InOurGroups(gid_t group) {
  if (group == getegid()) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// The folders that are missing are made with kFolderMode exactly, whatever the umask.
std::string MakeFolders(const std::filesystem::path& folder) {
  if (folder.empty()) return {};
  struct stat status {};
  if (lstat(folder.c_str(), &status) == 0)
    return S_ISDIR(status.st_mode) ? std::string() : folder.string() + ": not a folder";
  if (errno != ENOENT) return SystemFault(folder, errno);
  if (folder.has_parent_path() && folder.parent_path() != folder)
    if (std::string fault = MakeFolders(folder.parent_path()); !fault.empty()) return fault;
  if (mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) return SystemFault(folder, errno);
  if (chmod(folder.c_str(), kFolderMode) != 0 && errno != EPERM) return SystemFault(folder, errno);
  return {};
}

OpenedFile Opened(const std::filesystem::path& path, int fd) {
  OpenedFile opened;
  if (fd < 0) {
    opened.error = errno == ELOOP ? path.string() + ": a symbolic link; the journal must be a file"
                                  : SystemFault(path, errno);
    return opened;
  }
  opened.file = FileHandle(fd);
  if (fstat(fd, &opened.status) != 0) {
    opened.error = SystemFault(path, errno);
  } else if (!S_ISREG(opened.status.st_mode)) {
    opened.error = path.string() + ": not a regular file (a FIFO, a device or a folder)";
  } else {
    // Back to blocking: the file is regular, so reads and writes never wait on a peer.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) opened.error = SystemFault(path, errno);
  }
  if (!opened.error.empty()) opened.file = FileHandle();
  return opened;
}

}  // namespace

std::string SystemFault(const std::filesystem::path& path, int error) {
  return path.string() + ": " + std::strerror(error);
}

std::string WritableFileFault(const std::filesystem::path& path, const struct stat& status) {
  if (status.st_uid == geteuid()) {
    if ((status.st_mode & S_IWUSR) == 0) return path.string() + ": read-only";
  } else if ((status.st_mode & S_IWGRP) == 0 || !InOurGroups(status.st_gid)) {
    return path.string() + ": belongs to another user (uid " + std::to_string(status.st_uid) +
           ") and is not writable by a group of yours";
  }
  // Another name for the file would let its content be changed behind the journal.
  if (status.st_nlink != 1) return path.string() + ": has other names (hard links)";
  return {};
}

OpenedFile OpenJournalFile(const std::filesystem::path& path, Access access) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer or a reader.
  constexpr int kSafe = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (access == Access::kRead) return Opened(path, open(path.c_str(), O_RDONLY | kSafe));
  if (std::string fault = MakeFolders(path.parent_path()); !fault.empty()) return {FileHandle(), {}, fault};
  int fd = open(path.c_str(), O_RDWR | O_APPEND | kSafe);
  if (fd < 0 && errno == ENOENT) {
    fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | kSafe, kFileMode);
    // Another process made it first.
    if (fd < 0 && errno == EEXIST) fd = open(path.c_str(), O_RDWR | O_APPEND | kSafe);
    else if (fd >= 0) fchmod(fd, kFileMode);  // the umask may have taken the group's bits
  }
  OpenedFile opened = Opened(path, fd);
  return opened;
}

std::string LockFile(int fd, bool exclusive, std::chrono::milliseconds wait) {
  // Polled rather than blocking, so that a process that holds the lock for ever (a
  // hostile one on a shared journal) delays an operation only so long.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return {};
    if (errno != EWOULDBLOCK && errno != EINTR) return std::string("cannot lock: ") + std::strerror(errno);
    if (std::chrono::steady_clock::now() >= deadline) return "another process holds its lock";
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

std::filesystem::path RotatedName(const std::filesystem::path& path, int number) {
  return path.string() + "." + std::to_string(number);
}

std::vector<std::filesystem::path> RotatedFiles(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> files;
  struct stat status {};
  for (int number = 1; number <= kMaxRotatedFiles; ++number) {
    const std::filesystem::path name = RotatedName(path, number);
    if (lstat(name.c_str(), &status) != 0) break;
    files.push_back(name);
  }
  return files;
}

}  // namespace qrv500::journal
