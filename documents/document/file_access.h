// Document files on disk. Failures come back as texts that name the file and the
// system's reason, ready for the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace qrv500::documents {

struct FileBytes {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty on success
  std::uintmax_t file_size = 0;  // the whole file's, however much of it was read
};

// At most max_bytes from the start of the file: a document needs no more than its
// record, whatever follows it. Anything but a regular file (a FIFO, a device) is
// refused without waiting on it.
FileBytes ReadFileStart(const std::filesystem::path& path, std::size_t max_bytes);

// Writes bytes to a new file beside path and renames it over path, so that path holds
// either its old content or all of bytes. An existing file's permissions are kept; one
// that may not be written is left alone and the save fails. A symbolic link is saved
// through: its target is replaced. An existing target that is not a regular file is
// refused.
// Returns an empty text on success.
// kReplaceEntry instead replaces a link at path itself, never what it points to: for
// a file the program makes in a folder that others may write, where a planted link
// must not send the bytes elsewhere.
enum class LinkAtPath { kSaveThrough, kReplaceEntry };
std::string ReplaceFileAtomically(const std::filesystem::path& path,
                                  std::span<const std::uint8_t> bytes,
                                  LinkAtPath link = LinkAtPath::kSaveThrough);

}  // namespace qrv500::documents
