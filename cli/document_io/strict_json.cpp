#include "document_io/strict_json.h"

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

#include "commands/tool_error.h"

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
          throw FileError((open_.empty() ? "" : Place() + ": ") + "nested deeper than " + what_ + " (" +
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
        object.key = parsed.get<std::string>();
        if (!object.keys.insert(object.key).second) throw FileError(Place() + ": given twice");
        break;
      }
      case Event::value:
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

}  // namespace

Json ParseStrictJson(const std::string& text, int deepest_container, const std::string& what) {
  ShapeCheck check(deepest_container, what);
  return Json::parse(text, [&check](int depth, Json::parse_event_t event, Json& parsed) {
    return check(depth, event, parsed);
  });
}

}  // namespace qrv500::cli
