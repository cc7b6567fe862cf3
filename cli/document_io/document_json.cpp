/*
 * Converts documents to JSON and back by walking the family's field table, which supplies the
 * keys, scopes and accessors for both directions. Text read in goes through ParseDocumentText,
 * which checks nesting and repeated keys during the parse; DocumentFromJson then takes the
 * document type from the model, checks the channel list and the keys, and fills a new document
 * field by field. A failed check throws, so a half-filled document is not returned. Words written
 * under kWords do not read back, because CheckedValue takes numbers.
 */
#include "document_io/document_json.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "document_types.h"
#include "document/field_table.h"
#include "document_io/model_list.h"
#include "module_arithmetic/clock_sources.h"
#include "commands/tool_error.h"

namespace qrv500::cli {
namespace {

using documents::FamilyFieldTable;
using documents::FieldEntry;
using documents::FieldScope;
using documents::Limits;
using documents::SettingKind;

constexpr const char* kModelKey = "model";
constexpr const char* kChannelsKey = "channels";
// An object or list may start at depth 0 (the document), 1 (the channel list) and 2
// (a channel); anything deeper is not a document.
constexpr int kDeepestContainer = 2;

Json ValueJson(const FieldEntry& field, const documents::Document& document, int channel,
               JsonValues values) {
  const double value = field.get(document, channel);
  if (values == JsonValues::kWords && HasWords(field.kind))
    return WordOf(field.kind, document, channel, value);
  // Written as an integer: a double 3 would print as 3.0, which CheckedValue refuses for a
  // whole-number field.
  if (IsWholeNumber(field.kind)) return static_cast<long long>(value);
  return value;
}

Json ChannelsJson(const FamilyFieldTable& family, const documents::Document& document, JsonValues values) {
  Json channels = Json::array();
  for (int channel = 0; channel < family.channels; ++channel) {
    Json one = Json::object();
    for (const FieldEntry& field : family.fields)
      if (field.scope == FieldScope::kChannel)
        one[std::string(field.key)] = ValueJson(field, document, channel, values);
    channels.push_back(std::move(one));
  }
  return channels;
}

// Shortest text that reads back as the same double, without an exponent where one is
// not needed: the ends are exact, so that a value shown as allowed is allowed.
std::string ExactNumber(double value) {
  // Below this size the digits are written out: 1000000 stays 1000000, where the general format
  // would give 1e+06.
  constexpr double kPlainUpTo = 1e15;
  char text[32];
  const auto format = std::fabs(value) < kPlainUpTo ? std::chars_format::fixed
                                                    : std::chars_format::general;
  return std::string(text, std::to_chars(text, text + sizeof text, value, format).ptr);
}

std::string RangeText(const Limits& limits) {
  return ExactNumber(limits.min) + " to " + ExactNumber(limits.max);
}

// The clock sources that a filter channel can be switched to: "0, 1, 8".
std::string SourcesText(int channel) {
  const auto& usable = qrv500::filter::kChannelSources[static_cast<std::size_t>(channel)];
  std::string text;
  for (std::size_t i = 0; i < usable.count; ++i)
    text += (i == 0 ? "" : ", ") + std::to_string(usable.sources[i]);
  return text;
}

ToolError BadValue(const std::string& path, const std::string& problem) {
  return FileError(path + ": " + problem);
}

// Checks the type, then the range, then whether the field takes this particular number. The limits
// are asked of the document as filled so far, so limits that depend on another field see its value
// only if that field was set earlier. A refusal by FieldTakes is worded as a clock source whatever
// the field, so another kind of refusal would need its own text.
double CheckedValue(const FieldEntry& field, const documents::Document& document, int channel,
                    const Json& value) {
  const std::string path = FieldPath(field, channel);
  const Limits limits = LimitsOf(field.kind, document, channel);
  const std::string allowed = "allowed " + RangeText(limits);
  // The JSON type decides, not the value: 5.0 is a floating-point number and is refused for a
  // whole-number field.
  const bool fits = IsWholeNumber(field.kind) ? value.is_number_integer() : value.is_number();
  if (!fits)
    throw BadValue(path, value.dump() + " is not " +
                             (IsWholeNumber(field.kind) ? "a whole number" : "a number") + ", " + allowed);
  const double number = value.get<double>();
  // Written as a negation so that NaN, for which both comparisons are false, is refused too.
  if (!(number >= limits.min && number <= limits.max))
    throw BadValue(path, value.dump() + " is out of range, " + allowed);
  if (!FieldTakes(field, document, channel, number))
    throw BadValue(path, value.dump() + " is not a clock source of channel " +
                             std::to_string(channel) + ", allowed " + SourcesText(channel));
  return number;
}

// where is the prefix of the key in the message: "channels[2]." names a stray key x as
// channels[2].x.
void CheckKnownKeys(const Json& object, const std::set<std::string>& known, const std::string& where) {
  for (const auto& [key, value] : object.items())
    if (!known.contains(key)) throw FileError(where + key + ": not a field of this model");
}

// The result refers into object, which must outlive it; path serves the message alone.
const Json& Member(const Json& object, const std::string& key, const std::string& path) {
  const auto found = object.find(key);
  if (found == object.end()) throw FileError(path + ": missing");
  return *found;
}

// The model number, unless the value is no whole number an int can hold.
int ModelNumber(const Json& model) {
  // 0 stands for an unusable number, and NewDocumentOfModel relies on the lookup finding no type
  // for it.
  if (!model.is_number_integer()) return 0;
  // Compared as a double before the cast, so that 4294967301 is refused instead of being cut down
  // to 5.
  const double number = model.get<double>();
  if (number < 0 || number > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(number);
}

std::unique_ptr<documents::Document> NewDocumentOfModel(const Json& json) {
  // Tested first, since a list would otherwise be reported as an object without a model.
  if (!json.is_object()) throw FileError("not a document: the file holds no JSON object");
  const Json& model = Member(json, kModelKey, kModelKey);
  const auto* type = documents::FindDocumentType(ModelNumber(model));
  if (!type) throw BadValue(kModelKey, model.dump() + " is not a model, allowed " + ModelList());
  return documents::NewDocument(type->identity->model_number);
}

const Json& ChannelsOf(const Json& json, int count) {
  const Json& channels = Member(json, kChannelsKey, kChannelsKey);
  // DocumentFromJson indexes this list up to the family's channel count without a further check,
  // so the length must match exactly.
  if (!channels.is_array() || channels.size() != static_cast<std::size_t>(count))
    throw BadValue(kChannelsKey, "must be a list of " + std::to_string(count) + " channels");
  for (const Json& channel : channels)
    if (!channel.is_object()) throw BadValue(kChannelsKey, channel.dump() + " is not a channel");
  return channels;
}

// Watches the parser's events: the keys of each open object, and how deep it is.
class DocumentShapeCheck {
 public:
  bool operator()(int depth, Json::parse_event_t event, const Json& parsed) {
    using Event = Json::parse_event_t;
    // With {"model": [[[1]]]} the object starts at depth 0 and the lists at 1, 2 and 3; the third
    // list is refused as it opens.
    if ((event == Event::object_start || event == Event::array_start) && depth > kDeepestContainer)
      throw FileError("nested deeper than a document (" + std::to_string(kDeepestContainer + 1) +
                      " levels)");
    // Each object gets its own set, so two channels may use the same keys. Lists add none: a key
    // event comes only inside an object, whose set is then the last one.
    if (event == Event::object_start) open_objects_.emplace_back();
    if (event == Event::object_end) open_objects_.pop_back();
    // Without this check the parser would keep one of the two values and drop the other silently.
    if (event == Event::key && !open_objects_.back().insert(parsed.get<std::string>()).second)
      throw FileError(parsed.get<std::string>() + ": given twice");
    // True keeps the parsed value; false would make the parser discard it.
    return true;
  }

 private:
  std::vector<std::set<std::string>> open_objects_;
};

}  // namespace

Json ParseDocumentText(const std::string& text) {
  // Captured by reference, so that copies of the callback share one stack of open objects.
  DocumentShapeCheck check;
  return Json::parse(text, [&check](int depth, Json::parse_event_t event, Json& parsed) {
    return check(depth, event, parsed);
  });
}

Json DocumentToJson(const documents::Document& document, JsonValues values) {
  const FamilyFieldTable& family = document.FieldTable();
  Json json = Json::object();
  json[kModelKey] = document.Identity().model_number;
  for (const FieldEntry& field : family.fields) {
    // The first channel field met writes the whole list, for all channel fields at once; later
    // ones find the key present and add nothing. The list thus takes the place of that first field
    // in the output.
    if (field.scope == FieldScope::kModule)
      json[std::string(field.key)] = ValueJson(field, document, 0, values);
    else if (!json.contains(kChannelsKey))
      json[kChannelsKey] = ChannelsJson(family, document, values);
  }
  return json;
}

std::unique_ptr<documents::Document> DocumentFromJson(const Json& json) {
  auto document = NewDocumentOfModel(json);
  const FamilyFieldTable& family = document->FieldTable();
  const Json& channels = ChannelsOf(json, family.channels);

  std::set<std::string> module_keys{kModelKey, kChannelsKey}, channel_keys;
  for (const FieldEntry& field : family.fields)
    (field.scope == FieldScope::kModule ? module_keys : channel_keys).emplace(field.key);
  // Stray keys are looked for before missing ones, so a misspelt key is named itself, not reported
  // as the absence of the right one.
  CheckKnownKeys(json, module_keys, "");
  for (int channel = 0; channel < family.channels; ++channel)
    CheckKnownKeys(channels[static_cast<std::size_t>(channel)], channel_keys,
                   "channels[" + std::to_string(channel) + "].");

  ForEachValue(family, [&](const FieldEntry& field, int channel) {
    const Json& holder = field.scope == FieldScope::kModule
                             ? json
                             : channels[static_cast<std::size_t>(channel)];
    const Json& value = Member(holder, std::string(field.key), FieldPath(field, channel));
    field.set(*document, channel, CheckedValue(field, *document, channel, value));
  });
  return document;
}

}  // namespace qrv500::cli
