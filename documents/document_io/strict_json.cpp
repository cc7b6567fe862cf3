#include "document_io/strict_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <set>
#include <string_view>
#include <vector>

#include "document_io/tool_error.h"

namespace qrv500::cli {
namespace {

// Watches the parser's events: the keys of each open object, the next index of each
// open list, and how deep it is.
class ShapeCheck {
 public:
  ShapeCheck(int deepest, const std::string& what) : deepest_(deepest), what_(what) {}

  bool operator()(int depth, Json::parse_event_t event, const Json& parsed) {
    using Event = Json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        if (depth > deepest_)
          throw FileError(Prefix() + "nested deeper than " + what_ + " (" +
                          std::to_string(deepest_ + 1) + " levels)");
        open_.push_back({event == Event::array_start, {}, {}, 0});
        break;
      case Event::object_end:
      case Event::array_end:
        open_.pop_back();
        Advance();
        break;
      case Event::key: {
        Container& object = open_.back();
        object.key.clear();  // the place is now the object's own
        if (HoldsNul(parsed)) throw FileError(Prefix() + "a key holds a NUL character (\\u0000)");
        object.key = parsed.get<std::string>();
        if (!object.keys.insert(object.key).second) throw FileError(Place() + ": given twice");
        break;
      }
      case Event::value:
        if (HoldsNul(parsed)) throw FileError(Prefix() + "holds a NUL character (\\u0000)");
        Advance();
        break;
    }
    return true;
  }

 private:
  struct Container {
    bool list;
    std::string key;  // of an object: the key whose value is being read
    std::set<std::string> keys;
    std::size_t index;  // of a list: the element being read
  };

  static bool HoldsNul(const Json& parsed) {
    return parsed.is_string() && parsed.get_ref<const std::string&>().find('\0') != std::string::npos;
  }

  std::string Prefix() const {
    const std::string place = Place();
    return place.empty() ? "" : place + ": ";
  }

  // A value of the innermost list has been read.
  void Advance() {
    if (!open_.empty() && open_.back().list) ++open_.back().index;
  }

  // "lines[1].chassis[0].address", of the value being read; empty at the top.
  std::string Place() const {
    std::string place;
    for (const Container& container : open_) {
      if (container.list)
        place += "[" + std::to_string(container.index) + "]";
      else if (!container.key.empty())
        place += (place.empty() ? "" : ".") + container.key;
    }
    return place;
  }

  const int deepest_;
  const std::string what_;
  std::vector<Container> open_;
};

// "line 3, column 7" of the byte at offset in text.
std::string PlaceInText(const std::string& text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before(text.data(), offset);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t line_start = before.rfind('\n');
  const std::size_t column = offset - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

struct Wording {
  std::string_view parser;
  std::string_view plain;
};

// The parser's terms, in the order they are replaced.
constexpr std::array kWordings{
    Wording{"unexpected end of input", "the text ends too soon"},
    Wording{"expected end of input", "expected nothing more"},
    Wording{"invalid literal", "a word that is not true, false, null or a number"},
    Wording{"invalid number", "a number that is not well formed"},
    Wording{"invalid string", "a text in quotes that is not well formed"},
    Wording{"string literal", "a text in quotes"},
    Wording{"number literal", "a number"},
    Wording{"or a literal", "or a value"},
};

// What the parser found wrong, without its own names: the part of its message after
// " - ", less the text it last read.
std::string PlainReason(const std::string& message) {
  std::string reason = message;
  if (const auto dash = reason.find(" - "); dash != std::string::npos) reason.erase(0, dash + 3);
  if (const auto read = reason.find("; last read: '"); read != std::string::npos) {
    const auto end = reason.find("'", read + 14);
    reason.erase(read, end == std::string::npos ? std::string::npos : end + 1 - read);
  }
  for (const Wording& wording : kWordings)
    if (const auto at = reason.find(wording.parser); at != std::string::npos)
      reason.replace(at, wording.parser.size(), wording.plain);
  return reason;
}

}  // namespace

Json ParseStrictJson(const std::string& text, int deepest_container, const std::string& what) {
  // The parser would take a raw NUL for the end of the text and ignore what follows.
  if (const auto nul = text.find('\0'); nul != std::string::npos)
    throw FileError("not JSON at " + PlaceInText(text, nul) + ": a NUL byte");
  ShapeCheck check(deepest_container, what);
  try {
    return Json::parse(text, [&check](int depth, Json::parse_event_t event, Json& parsed) {
      return check(depth, event, parsed);
    });
  } catch (const Json::parse_error& error) {
    // byte counts from 1 and is the last byte read, where the fault showed.
    const std::size_t offset = error.byte == 0 ? 0 : error.byte - 1;
    throw FileError("not JSON at " + PlaceInText(text, offset) + ": " + PlainReason(error.what()));
  } catch (const Json::exception& error) {
    // A number beyond a double: the message names the number, after the parser's own tag.
    const std::string message = error.what();
    const auto tag_end = message.find("] ");
    throw FileError("not JSON: " + (tag_end == std::string::npos ? message : message.substr(tag_end + 2)));
  }
}

}  // namespace qrv500::cli
