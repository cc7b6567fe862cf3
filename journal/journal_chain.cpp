// Walks the chain with one line of look-ahead, which is what tells an inserted line
// from a changed one.
#include <deque>
#include <optional>

#include "journal_reading.h"
#include "sha256.h"

namespace qrv500::journal {
namespace {

// One line reduced to what the chain check needs. Its hash is what the next record's previous, or
// the next file's continues, has to equal.
struct Entry {
  std::filesystem::path file;
  std::size_t line = 0;
  std::string hash;  // of the line's bytes
  std::string damage;  // why it is neither a header nor a record; empty when it is one
  bool header = false;
  std::int64_t number = 0;  // a record's own; a header's first record
  std::string previous;  // a record's
  std::string continues;  // a header's
};

std::string Where(const Entry& entry) {
  return "line " + std::to_string(entry.line) + " of " + entry.file.string();
}

std::string Name(const Entry& entry) {
  return entry.header ? "the header (" + Where(entry) + ")"
                      : "record " + std::to_string(entry.number) + " (" + Where(entry) + ")";
}

// A missing key and a value of the wrong type both give nothing, so an edited line such as one
// with "5" for 5 is reported as damage and throws no type error.
template <class T>
std::optional<T> Field(const Json& json, const char* key) {
  const auto found = json.find(key);
  if (found == json.end()) return std::nullopt;
  if constexpr (std::is_same_v<T, std::string>) {
    if (found->is_string()) return found->template get<std::string>();
  } else if (found->is_number_integer()) {
    return found->template get<T>();
  }
  return std::nullopt;
}

// A line that is too long or cut off is not parsed; its number and links stay empty, so damage has
// to be looked at before them.
Entry Read(const std::filesystem::path& file, const JournalLine& line) {
  Entry entry{file, line.number, Sha256Hex(line.text), {}, false, 0, {}, {}};
  if (line.too_long) entry.damage = "longer than a record may be";
  if (line.unterminated) entry.damage = "cut off at the end of the file";
  if (!entry.damage.empty()) return entry;
  const auto json = ParseLine(line.text);
  if (!json) {
    entry.damage = "not a JSON object";
    return entry;
  }
  if (json->contains(kFormatKey)) {
    entry.header = true;
    const auto number = Field<std::int64_t>(*json, kFirstRecordKey);
    // An empty optional differs from every value, so a missing format or version fails here just
    // as a wrong one does.
    if (Field<std::string>(*json, kFormatKey) != std::string(kFormatName) ||
        Field<int>(*json, kVersionKey) != kFormatVersion || !number)
      entry.damage = "not a header of this journal's format";
    entry.number = number.value_or(0);
    entry.continues = Field<std::string>(*json, kContinuesKey).value_or("");
    return entry;
  }
  const auto number = Field<std::int64_t>(*json, kRecordKey);
  const auto previous = Field<std::string>(*json, kPreviousKey);
  if (!number || !previous) entry.damage = "not a journal record";
  entry.number = number.value_or(0);
  entry.previous = previous.value_or("");
  return entry;
}

class ChainWalk {
 public:
  // False once a fault is found; report then says which.
  bool Check(const Entry* before_last, const Entry* last, const Entry& current, const Entry* next) {
    // Damage comes first because the tests below rely on the line's number and links.
    if (!current.damage.empty()) return Fault(ChainFault::kDamaged, current, Where(current) + " is " + current.damage);
    // Past this test last must be set: a line after a file's first has one before it.
    if (current.line == 1) return CheckFileStart(last, current);
    if (current.header) return Fault(ChainFault::kInserted, current, Where(current) + " is a header inside the file");
    const bool follows = current.previous == last->hash;
    if (follows && current.number == expected_) {
      ++expected_;
      ++report.records;
      return true;
    }
    // The link is right but the number is not, so the fault lies in this line: with 5 due, a 7
    // that links to record 4 is a changed record 5.
    if (follows)
      return Fault(ChainFault::kChanged, current,
                   Name(current) + " was changed: record " + std::to_string(expected_) + " was due");
    // The next line links past this one to last, so this one is the extra line.
    if (next && !next->header && next->previous == last->hash)
      return Fault(ChainFault::kInserted, current, Where(current) + " was inserted after " + Name(*last));
    // An inserted line with a correct link and number passes its own check and shows only now:
    // after 4 and a false 5, the real 5 still links to 4, so last gets the blame.
    if (before_last && !last->header && current.previous == before_last->hash)
      return Fault(ChainFault::kInserted, *last, Where(*last) + " was inserted after " + Name(*before_last));
    if (current.number > expected_) return Removed(current);
    // No gap in the numbers, yet the link is broken: last was edited with its own number and link
    // intact, so only its hash gives it away.
    return Fault(ChainFault::kChanged, *last, Name(*last) + " was changed");
  }

  ChainReport report;

 private:
  // Joins two files: the header has to carry the hash of the older file's last line and the number
  // due next. It leaves expected_ alone, as the record after it bears that same number.
  bool CheckFileStart(const Entry* last, const Entry& current) {
    if (!current.header)
      return Fault(ChainFault::kDamaged, current, current.file.string() + " does not begin with the journal's header");
    // The oldest file sets where the numbering starts, and may do so only if it continues nothing.
    if (!last) {
      expected_ = current.number;
      if (current.continues.empty()) return true;
      return Fault(ChainFault::kRemoved, current,
                   current.file.string() + " continues an older file that is missing: the records before " +
                       std::to_string(current.number) + " were removed");
    }
    if (current.continues != last->hash) {
      if (current.number > expected_) return Removed(current);
      return Fault(ChainFault::kChanged, *last, Name(*last) + " was changed: " + current.file.string() +
                                                    " continues from another line");
    }
    if (current.number != expected_)
      return Fault(ChainFault::kChanged, current, Name(current) + " was changed");
    return true;
  }

  // Needs current.number above expected_. With 5 due, finding 6 gives "record 5" and finding 8
  // gives "records 5 to 7".
  bool Removed(const Entry& current) {
    const std::int64_t last_missing = current.number - 1;
    const std::string which = last_missing == expected_ ? "record " + std::to_string(expected_)
                                                        : "records " + std::to_string(expected_) + " to " +
                                                              std::to_string(last_missing);
    return Fault(ChainFault::kRemoved, current, which + " removed before " + Where(current));
  }

  // The line at fault may be the one before the line being checked. Returns false so that a check
  // can return it directly.
  bool Fault(ChainFault fault, const Entry& at, const std::string& text) {
    report.fault = fault;
    report.text = text;
    report.file = at.file;
    report.line = at.line;
    return false;
  }

  // The number the next record must have; the first header replaces the 1.
  std::int64_t expected_ = 1;
};

}  // namespace

// Each line is checked when the one after it arrives, and the last one after the walk. The files
// have to come oldest first, since a header refers back to the file before it.
ChainReport VerifyChain(const std::filesystem::path& path, const JournalLimits& limits) {
  ChainWalk walk;
  std::deque<Entry> window;  // the last two checked, then the one to check
  bool going = true;
  // current is window[size - 2] once a look-ahead has arrived.
  const auto check_current = [&](const Entry* next) {
    // With four entries and a look-ahead, at is 2: entries 0 and 1 are the lines before, 3 is
    // next.
    const std::size_t at = window.size() - (next ? 2 : 1);
    const Entry* last = at >= 1 ? &window[at - 1] : nullptr;
    const Entry* before_last = at >= 2 ? &window[at - 2] : nullptr;
    going = walk.Check(before_last, last, window[at], next);
  };
  walk.report.error = ForEachLine(JournalFiles(path), limits, [&](const std::filesystem::path& file, const JournalLine& line) {
    window.push_back(Read(file, line));
    if (window.size() >= 2) check_current(&window.back());
    // Trimmed only after the check, which may need all four entries and points into the window.
    if (window.size() > 3) window.pop_front();
    return going;
  });
  if (!walk.report.error.empty()) return walk.report;
  if (going && !window.empty()) check_current(nullptr);
  // Tests going again because the check just above may have found a fault in the final line.
  if (going && !window.empty()) walk.report.last_hash = window.back().hash;
  return walk.report;
}

}  // namespace qrv500::journal
