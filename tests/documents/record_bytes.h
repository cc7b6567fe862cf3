// Document file records as the tests write them, independently of the archive.
#pragma once

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qrv500::documents::test {

using Bytes = std::vector<std::uint8_t>;

// Builds a record field by field; each call returns the object, so chained calls stand in file
// order.
class RecordBytes {
 public:
  RecordBytes& Int(std::int32_t value, int count = 1) {
    for (int i = 0; i < count; ++i) Append(static_cast<std::uint32_t>(value), 4);
    return *this;
  }
  RecordBytes& Double(double value, int count = 1) {
    for (int i = 0; i < count; ++i) Append(std::bit_cast<std::uint64_t>(value), 8);
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  void Append(std::uint64_t value, int size) {
    // Lowest byte first, whatever the host's own order: 521 is 0x209, so Int(521) appends 09 02 00
    // 00.
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  Bytes bytes_;
};

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder per test, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "kelvo-docs-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a buffer of its own that can be
    // changed.
    path_ = mkdtemp(name.data());
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // A test may have taken rights away from the folder, and without them remove_all could not
    // empty it. Errors are dropped, as a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy's destructor would remove the folder while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace qrv500::documents::test
