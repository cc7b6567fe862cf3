/*
 * Turns documents into JSON and back, led by the family's field table, whose keys, kinds and
 * scopes serve export, import and help alike. DocumentFromJson first makes a new document of the
 * model that the JSON names, since the table, the limits and the words depend on it. It then
 * checks the channel list and the keys, and only after that reads, checks and sets the values one
 * by one. A problem throws a file error naming the place, and the partly filled document is
 * dropped with it.
 */
#include "document_io/document_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "document_types.h"
#include "document/field_table.h"
#include "document_io/model_list.h"
#include "document_io/strict_json.h"
#include "module_arithmetic/clock_sources.h"
#include "document_io/tool_error.h"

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

Json ValueJson(const FieldEntry& field, const documents::Document& document, int channel) {
  const double value = field.get(document, channel);
  if (HasWords(field.kind)) return WordOf(field.kind, document, channel, value);
  // The cast makes the JSON number 5 rather than 5.0, which CheckedValue would refuse for a
  // whole-number field.
  if (IsWholeNumber(field.kind)) return static_cast<long long>(value);
  return value;
}

Json ChannelsJson(const FamilyFieldTable& family, const documents::Document& document) {
  Json channels = Json::array();
  // A channel's place in the list is its number; the objects carry none, and DocumentFromJson
  // reads them back by position.
  for (int channel = 0; channel < family.channels; ++channel) {
    Json one = Json::object();
    for (const FieldEntry& field : family.fields)
      if (field.scope == FieldScope::kChannel)
        one[std::string(field.key)] = ValueJson(field, document, channel);
    channels.push_back(std::move(one));
  }
  return channels;
}

// Shortest text that reads back as the same double, without an exponent where one is
// not needed: the ends are exact, so that a value shown as allowed is allowed.
std::string ExactNumber(double value) {
  constexpr double kPlainUpTo = 1e15;
  char text[32];
  const auto format = std::fabs(value) < kPlainUpTo ? std::chars_format::fixed
                                                    : std::chars_format::general;
  // to_chars writes no terminating zero, so the text ends at the pointer it returns.
  return std::string(text, std::to_chars(text, text + sizeof text, value, format).ptr);
}

std::string RangeText(const Limits& limits) {
  return ExactNumber(limits.min) + " to " + ExactNumber(limits.max);
}

ToolError BadValue(const std::string& path, const std::string& problem) {
  return FileError(path + ": " + problem);
}

// The words of a field's list on that channel, index i for word i: "\"DC\", \"AC\"".
std::vector<std::string> FieldWords(const FieldEntry& field, const documents::Document& document, int channel) {
  // Asks WordOf for each index instead of copying WordsOf, because some words depend on the
  // document: a 521 has the output modes "521 Parallel", "521 Multiplex" and "540 Scope", for
  // which WordsOf is empty. The kind must have words.
  const Limits limits = LimitsOf(field.kind, document, channel);
  std::vector<std::string> words;
  for (int index = static_cast<int>(limits.min); index <= static_cast<int>(limits.max); ++index)
    words.push_back(WordOf(field.kind, document, channel, index));
  return words;
}

std::string QuotedList(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "\"" : ", \"") + word + "\"";
  return text;
}

// The clock sources that a filter channel can be switched to, as words and indexes:
// "Clock 0", "Clock 1", "External Clock 0" (0, 1, 8).
std::string SourcesText(const FieldEntry& field, const documents::Document& document, int channel) {
  // The channel indexes the table without a check, so it has to be one of the family's channels.
  const auto& usable = qrv500::filter::kChannelSources[static_cast<std::size_t>(channel)];
  std::vector<std::string> words;
  std::string indexes;
  // count, not the size of sources, says how many entries apply to this channel.
  for (std::size_t i = 0; i < usable.count; ++i) {
    words.push_back(WordOf(field.kind, document, channel, usable.sources[i]));
    indexes += (i == 0 ? "" : ", ") + std::to_string(usable.sources[i]);
  }
  return QuotedList(words) + " (" + indexes + ")";
}

// The index of a word of the field's list, as the form shows it.
double IndexOfWord(const FieldEntry& field, const documents::Document& document, int channel,
                   const Json& value) {
  // Words match exactly, case included: "dc" is not "DC". The list is built for this document and
  // channel, so a word of another model's output mode is refused.
  const std::vector<std::string> words = FieldWords(field, document, channel);
  // get_ref throws a JSON type error on anything but a string; CheckedValue has tested for one.
  const std::string& word = value.get_ref<const std::string&>();
  // The list starts at limits.min, which is added back to the position: the gain "20" is entry 4
  // and the result is 0 + 4.
  for (std::size_t index = 0; index < words.size(); ++index)
    if (words[index] == word) return LimitsOf(field.kind, document, channel).min + static_cast<double>(index);
  throw BadValue(FieldPath(field, channel),
                 value.dump() + " is not one of " + QuotedList(words) + " (or their indexes " +
                     RangeText(LimitsOf(field.kind, document, channel)) + ")");
}

double CheckedValue(const FieldEntry& field, const documents::Document& document, int channel,
                    const Json& value) {
  // A word is looked up in its list, while a number is tested for its type and then its range.
  // Both then have to pass FieldTakes. The path, built first, opens every message thrown here.
  const std::string path = FieldPath(field, channel);
  const Limits limits = LimitsOf(field.kind, document, channel);
  const bool words = HasWords(field.kind);
  double number = 0;
  // The quotes decide the meaning: for a gain, "5" is the word at index 2, while a bare 5 is the
  // index of "50". A string for a field without words takes the other branch and is refused as no
  // number.
  if (words && value.is_string()) {
    number = IndexOfWord(field, document, channel, value);
  } else {
    const std::string allowed =
        "allowed " + (words ? QuotedList(FieldWords(field, document, channel)) + " or an index " : "") +
        RangeText(limits);
    // The test is on the JSON type, not the value: 4.0 is held as a floating-point number, so a
    // whole-number field refuses it.
    const bool fits = IsWholeNumber(field.kind) ? value.is_number_integer() : value.is_number();
    if (!fits)
      throw BadValue(path, value.dump() + " is not " +
                               (IsWholeNumber(field.kind) ? "a whole number" : "a number") + ", " + allowed);
    number = value.get<double>();
    // Compared as a double, before anything narrows it to an int, so a huge integer is out of
    // range instead of wrapping into it.
    if (!(number >= limits.min && number <= limits.max))
      throw BadValue(path, value.dump() + " is out of range, " + allowed);
  }
  // The value is within the limits by now. The message takes a refusal to concern a clock source,
  // the kind for which KindTakes tests more than the limits.
  if (!FieldTakes(field, document, channel, number))
    throw BadValue(path, value.dump() + " is not a clock source of channel " +
                             std::to_string(channel) + ", allowed " + SourcesText(field, document, channel));
  return number;
}

void CheckKnownKeys(const Json& object, const std::set<std::string>& known, const std::string& where) {
  for (const auto& [key, value] : object.items())
    if (!known.contains(key)) throw FileError(where + key + ": not a field of this model");
}

// The result refers into object, which has to outlive it.
const Json& Member(const Json& object, const std::string& key, const std::string& path) {
  const auto found = object.find(key);
  if (found == object.end()) throw FileError(path + ": missing");
  return *found;
}

// The model number, unless the value is no whole number an int can hold.
int ModelNumber(const Json& model) {
  // 0 stands for "no model": NewDocumentOfModel relies on finding no type for it, and then quotes
  // the value as the file has it.
  if (!model.is_number_integer()) return 0;
  const double number = model.get<double>();
  // The range is tested before the cast. Read straight into an int, 4294967817, which is 2^32 +
  // 521, would become 521 and pass for a model.
  if (number < 0 || number > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(number);
}

std::unique_ptr<documents::Document> NewDocumentOfModel(const Json& json) {
  // Tested first, since find on anything but an object finds nothing and the error would speak of
  // a missing "model" instead.
  if (!json.is_object()) throw FileError("not a document: the file holds no JSON object");
  const Json& model = Member(json, kModelKey, kModelKey);
  const auto* type = documents::FindDocumentType(ModelNumber(model));
  if (!type) throw BadValue(kModelKey, model.dump() + " is not a model, allowed " + ModelList());
  return documents::NewDocument(type->identity->model_number);
}

const Json& ChannelsOf(const Json& json, int count) {
  const Json& channels = Member(json, kChannelsKey, kChannelsKey);
  // The exact length matters: DocumentFromJson then indexes the list by channel number without a
  // check.
  if (!channels.is_array() || channels.size() != static_cast<std::size_t>(count))
    throw BadValue(kChannelsKey, "must be a list of " + std::to_string(count) + " channels");
  // Later steps look up keys in each entry, so every one has to be an object.
  for (const Json& channel : channels)
    if (!channel.is_object()) throw BadValue(kChannelsKey, channel.dump() + " is not a channel");
  return channels;
}

// Where the help's texts of the fields start.
constexpr std::size_t kHelpColumn = 24;

// What a field takes, as a fresh document of the family shows it on channel 0.
std::string TakesText(const FieldEntry& field, const documents::Document& document) {
  // The cut-off limits and output mode words of the sample document hold for its own model, so
  // those two are described in general terms. FieldWords goes by the limits, so it lists all
  // twelve clock sources whatever the channel can use; hence the words added after them.
  switch (field.kind) {
    case SettingKind::kCutoff: return "the cut-off frequency in Hz, within the model's range";
    case SettingKind::kOutputMode: return "\"MODEL Parallel\", \"MODEL Multiplex\", \"540 Scope\"";
    case SettingKind::kClockSource: return QuotedList(FieldWords(field, document, 0)) + " (those the channel can use)";
    default: break;
  }
  if (!HasWords(field.kind)) return RangeText(LimitsOf(field.kind, document, 0));
  std::string text = QuotedList(FieldWords(field, document, 0));
  if (field.kind == SettingKind::kFilterType)
    text += "; on the 523 to 529 their own response, \"Butterworth\" or \"Bessel\", for \"Linear Phase\"";
  return text;
}

std::string HelpLine(const std::string& name, const std::string& text) {
  std::string line = "  " + name;
  // Leaves at least one space after the name: a line of 10 characters grows to 24, one of 30 to
  // 31.
  line.resize(std::max(line.size() + 1, kHelpColumn), ' ');
  return line + text + "\n";
}

std::string FamilyHelp(const std::string& title, int model) {
  // The one model stands for its whole family: its field table gives the keys, and a new document
  // of it the limits and words.
  const auto document = documents::NewDocument(model);
  const FamilyFieldTable& family = document->FieldTable();
  // Gathered apart so that the channel fields come out below the "channels" line wherever the
  // table has them.
  std::string module_lines;
  std::string channel_lines;
  for (const FieldEntry& field : family.fields) {
    if (field.scope == FieldScope::kModule)
      module_lines += HelpLine(std::string(field.key), TakesText(field, *document));
    else
      channel_lines += HelpLine("  " + std::string(field.key), TakesText(field, *document));
  }
  return title + ":\n" + module_lines +
         HelpLine(kChannelsKey, "a list of " + std::to_string(family.channels) + " channels, each:") +
         channel_lines;
}

}  // namespace

std::string JsonFieldsHelp() {
  return std::string(
             "The JSON of a document (export writes it, show --json prints it, import reads it): "
             "\"model\", then each field below; a word in quotes, as show prints it, or a number in "
             "its unit. Import also reads a list's index (\"gain\": 4 for \"20\"), as older exports "
             "wrote it.\n") +
         HelpLine(kModelKey, ModelList()) +
         FamilyHelp("Filter modules (521, 523 to 529)", 521) +
         FamilyHelp("Strain gage modules (531 to 534)", 531);
}

Json ParseDocumentText(const std::string& text) {
  return ParseStrictJson(text, kDeepestContainer, "a document");
}

Json DocumentToJson(const documents::Document& document) {
  const FamilyFieldTable& family = document.FieldTable();
  Json json = Json::object();
  json[kModelKey] = document.Identity().model_number;
  // The first channel field writes the whole channel list; the later ones find the key present and
  // add nothing. The order of the table thus decides where the list is added.
  for (const FieldEntry& field : family.fields) {
    if (field.scope == FieldScope::kModule)
      json[std::string(field.key)] = ValueJson(field, document, 0);
    else if (!json.contains(kChannelsKey))
      json[kChannelsKey] = ChannelsJson(family, document);
  }
  return json;
}

std::unique_ptr<documents::Document> DocumentFromJson(const Json& json) {
  auto document = NewDocumentOfModel(json);
  const FamilyFieldTable& family = document->FieldTable();
  const Json& channels = ChannelsOf(json, family.channels);

  // The two keys that are no fields have to be put in by hand, or CheckKnownKeys would refuse them
  // in every document.
  std::set<std::string> module_keys{kModelKey, kChannelsKey}, channel_keys;
  for (const FieldEntry& field : family.fields)
    (field.scope == FieldScope::kModule ? module_keys : channel_keys).emplace(field.key);
  // Comes before the values are read, so that a misspelt key is reported under the name the file
  // gives it and not as the proper key missing.
  CheckKnownKeys(json, module_keys, "");
  for (int channel = 0; channel < family.channels; ++channel)
    CheckKnownKeys(channels[static_cast<std::size_t>(channel)], channel_keys,
                   "channels[" + std::to_string(channel) + "].");

  // Each value is set before the next is checked, and CheckedValue sees those already set. A
  // filter's cut-off limits depend on the channel's filter type and clock source, so ForEachValue
  // has to bring those two before the cut-off; otherwise it would be judged by the new document's
  // settings.
  ForEachValue(family, [&](const FieldEntry& field, int channel) {
    const Json& holder = field.scope == FieldScope::kModule
                             ? json
                             : channels[static_cast<std::size_t>(channel)];
    // Every field is required: a key left out is an error and does not fall back to the new
    // document's value.
    const Json& value = Member(holder, std::string(field.key), FieldPath(field, channel));
    field.set(*document, channel, CheckedValue(field, *document, channel, value));
  });
  return document;
}

}  // namespace qrv500::cli
