#include "document/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qrv500::documents {

namespace {

std::string Failure(const char* verb, const std::filesystem::path& path, int error) {
  return std::string("Cannot ") + verb + " \"" + path.string() + "\": " + std::strerror(error);
}

std::string NotARegularFile(const char* verb, const std::filesystem::path& path) {
  return std::string("Cannot ") + verb + " \"" + path.string() + "\": not a regular file";
}

// Links are followed one at a time, so that a link whose target does not exist yet
// names the file that a save creates.
constexpr int kMaxLinkHops = 40;

// The file that path names once every symbolic link is followed; path itself when it
// is not a link. 0 or the errno of the failure.
int FollowLinks(const std::filesystem::path& path, std::filesystem::path& target) {
  target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, error)))
      return 0;
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) return error.value();
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return ELOOP;
}

// A temporary file that removes itself unless it has been renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + string.
    std::string stem = ".";
    stem += target.filename().string();
    stem += ".saving-" + std::to_string(getpid());
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      path_ = folder / (stem + "-" + std::to_string(attempt));
      fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    created_ = fd_ >= 0;
    error_ = created_ ? 0 : errno;
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (created_ && !renamed_) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }

  // Each step returns 0 or the errno of its failure.
  int Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return 0;
  }
  // Flushed to the device first: a rename must never put a half-written file in place.
  int Close() {
    const int synced = fsync(fd_) == 0 ? 0 : errno;
    const int closed = close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    return synced != 0 ? synced : closed;
  }
  int RenameTo(const std::filesystem::path& target) {
    if (rename(path_.c_str(), target.c_str()) != 0) return errno;
    renamed_ = true;
    return 0;
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  int error_ = 0;
  bool created_ = false;
  bool renamed_ = false;
};

// The new file takes the old one's permissions; a failure here leaves the umask's.
void KeepPermissions(const std::filesystem::path& target, int fd) {
  struct stat old {};
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
}

// So that the rename itself survives a power cut; the save has already succeeded.
void SyncFolder(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

FileBytes ReadFileStart(const std::filesystem::path& path, std::size_t max_bytes) {
  FileBytes result;
  // Without O_NONBLOCK a FIFO would hold the open until some writer came along.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {{}, Failure("open", path, errno)};
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    return {{}, NotARegularFile("open", path)};
  }
  result.file_size = static_cast<std::uintmax_t>(opened.st_size);
  result.bytes.resize(max_bytes);
  std::size_t done = 0;
  while (done < max_bytes) {
    const ssize_t n = read(fd, result.bytes.data() + done, max_bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = Failure("read", path, errno);
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  result.bytes.resize(done);
  return result;
}

std::string ReplaceFileAtomically(const std::filesystem::path& path,
                                  std::span<const std::uint8_t> bytes, LinkAtPath link) {
  // Through a link the file it points to is replaced and the link stays.
  std::filesystem::path target = path;
  if (link == LinkAtPath::kSaveThrough)
    if (const int error = FollowLinks(path, target); error != 0) return Failure("save", path, error);
  struct stat existing {};
  const bool exists = lstat(target.c_str(), &existing) == 0;
  // A link left at target (kReplaceEntry) is replaced as an entry: nothing of it is kept.
  const bool replaced_link = exists && S_ISLNK(existing.st_mode);
  // A device or FIFO is not a document's file: renaming over it would take its place.
  if (exists && !replaced_link && !S_ISREG(existing.st_mode)) return NotARegularFile("save", path);
  // The rename would replace a file that the user has made read-only; writing it in
  // place would not.
  if (!replaced_link && access(target.c_str(), W_OK) != 0 && errno != ENOENT) return Failure("save", path, errno);
  TemporaryFile temporary(target);
  if (temporary.error() != 0) return Failure("save", path, temporary.error());
  if (!replaced_link) KeepPermissions(target, temporary.fd());
  int error = temporary.Write(bytes);
  if (error == 0) error = temporary.Close();
  if (error == 0) error = temporary.RenameTo(target);
  if (error != 0) return Failure("save", path, error);
  SyncFolder(target);
  return {};
}

}  // namespace qrv500::documents
