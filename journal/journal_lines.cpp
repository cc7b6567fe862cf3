/*
 * Cuts what it reads from a descriptor into numbered lines and turns a line into a JSON object.
 * Next searches the buffer for a newline and calls Fill for more when there is none; both move
 * position_, the start of the bytes not yet handed out. The buffer never holds more than max_line_
 * plus one chunk.
 */
#include "journal_lines.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qrv500::journal {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
// A record, its settings, their channel list and a channel.
constexpr int kDeepestContainer = 4;

// Thrown because a false return from the parse callback would only discard the value and let
// parsing go on.
struct TooDeep {};

}  // namespace

LineReader::LineReader(int fd, std::size_t max_line) : fd_(fd), max_line_(max_line) {}

bool LineReader::Fill() {
  if (at_end_) return false;
  buffer_.erase(0, position_);
  position_ = 0;
  const std::size_t old_size = buffer_.size();
  buffer_.resize(old_size + kChunk);
  ssize_t got;
  do got = read(fd_, buffer_.data() + old_size, kChunk);
  while (got < 0 && errno == EINTR);
  if (got < 0) error_ = std::strerror(errno);
  buffer_.resize(old_size + static_cast<std::size_t>(got > 0 ? got : 0));
  // An error also counts as the end: text held so far still comes out as an unterminated line, so
  // error() has to be checked afterwards.
  if (got <= 0) at_end_ = true;
  return got > 0;
}

std::optional<JournalLine> LineReader::Next() {
  JournalLine line;
  std::size_t scanned = position_;
  for (;;) {
    const std::size_t newline = buffer_.find('\n', scanned);
    if (newline != std::string::npos) {
      if (!line.too_long) line.text.assign(buffer_, position_, newline - position_);
      line.too_long = line.too_long || newline - position_ > max_line_;
      if (line.too_long) line.text.clear();
      position_ = newline + 1;
      break;
    }
    // What is held of an overlong line is dropped as it comes.
    if (buffer_.size() - position_ > max_line_) {
      line.too_long = true;
      position_ = buffer_.size();
    }
    const std::size_t dropped = position_;  // what Fill moves out of the front
    // The search resumes at the first new byte: with "ab\ncd" and position_ 3, scanned becomes 5 -
    // 3 = 2, just behind the kept "cd".
    scanned = buffer_.size() - dropped;
    if (!Fill()) {
      if (position_ == buffer_.size() && !line.too_long) return std::nullopt;
      if (!line.too_long) line.text.assign(buffer_, position_);
      line.unterminated = true;
      position_ = buffer_.size();
      break;
    }
  }
  line.number = ++lines_;
  return line;
}

std::optional<Json> ParseLine(const std::string& text) {
  try {
    Json json = Json::parse(text, [](int depth, Json::parse_event_t event, Json&) {
      if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
          depth > kDeepestContainer)
        throw TooDeep{};
      return true;
    });
    if (!json.is_object()) return std::nullopt;
    return json;
  } catch (const Json::exception&) {
    return std::nullopt;
  } catch (const TooDeep&) {
    return std::nullopt;
  }
}

}  // namespace qrv500::journal
