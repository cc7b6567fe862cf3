// Reading a journal file line by line with a bound on each line, so that a damaged or
// hostile file costs no more memory than one record.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qrv500::journal {

using Json = nlohmann::ordered_json;

struct JournalLine {
  std::string text;  // without its newline; empty when too_long
  std::size_t number = 0;  // 1 for the header
  bool too_long = false;  // longer than the limit: skipped
  bool unterminated = false;  // the file ends inside it
};

class LineReader {
 public:
  // fd stays the caller's and must outlive the reader.
  LineReader(int fd, std::size_t max_line);
  // The next line, or nothing at the end of the file or on a read error (error()).
  std::optional<JournalLine> Next();
  const std::string& error() const { return error_; }

 private:
  bool Fill();

  int fd_;
  std::size_t max_line_;
  std::string buffer_;
  std::size_t position_ = 0;
  bool at_end_ = false;
  std::size_t lines_ = 0;
  std::string error_;
};

// A line's JSON object, or nothing when it is not one. Nesting deeper than a record's
// is refused before it is built.
std::optional<Json> ParseLine(const std::string& text);

}  // namespace qrv500::journal
