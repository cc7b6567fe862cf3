/*
 * Reads a rack manifest from JSON text into plain structs and writes it back. Reading goes down
 * level by level, from ParseRackManifest through LineOf and ChassisOf to BoardOf, each checking
 * its object's keys before its values. The place of the value is handed down as text, so that a
 * fault names it, and the first fault ends the reading by an exception. The writer relies on what
 * the reader has ensured, such as that an empty document path means none was given.
 */
#include "manifest/rack_manifest.h"

#include <nlohmann/json.hpp>

#include <set>

#include "chassis/module_scan.h"
#include "document_io/tool_error.h"
#include "document_io/model_list.h"
#include "document_io/strict_json.h"
#include "document_types.h"

namespace qrv500::cli {
namespace {

constexpr const char* kVersionKey = "version";
constexpr const char* kLinesKey = "lines";
constexpr const char* kLineKey = "line";
constexpr const char* kChassisKey = "chassis";
constexpr const char* kAddressKey = "address";
constexpr const char* kBoardsKey = "boards";
constexpr const char* kBoardKey = "board";
constexpr const char* kModelKey = "model";
constexpr const char* kDocumentKey = "document";
// The manifest, its line list, a line, its chassis list, a chassis, its boards, a board.
constexpr int kDeepestContainer = 6;

// Returns the error instead of throwing it; the throw stands at the caller.
ToolError Fault(const std::string& place, const std::string& problem) {
  return FileError(place + ": " + problem);
}

// Place "lines[0]" with key "chassis" and index 2 gives "lines[0].chassis[2]"; an empty place, the
// top level, adds no leading dot.
std::string Indexed(const std::string& place, const char* key, std::size_t index) {
  return (place.empty() ? "" : place + ".") + key + "[" + std::to_string(index) + "]";
}

std::string Member(const std::string& place, const char* key) {
  return (place.empty() ? "" : place + ".") + key;
}

// Only refuses keys that are not in the set. Whether a needed key is there is left to Required, so
// an optional key such as the document is simply listed here.
void CheckObject(const Json& json, const std::string& place, const std::set<std::string>& keys) {
  if (!json.is_object()) throw Fault(place.empty() ? "manifest" : place, "must be an object");
  for (const auto& [key, value] : json.items())
    if (!keys.contains(key)) throw Fault(Member(place, key.c_str()), "not a key of the manifest here");
}

// The result refers into object, which must outlive it.
const Json& Required(const Json& object, const std::string& place, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) throw Fault(Member(place, key), "missing");
  return *found;
}

const Json& ListOf(const Json& object, const std::string& place, const char* key) {
  const Json& list = Required(object, place, key);
  if (!list.is_array()) throw Fault(Member(place, key), "must be a list");
  return list;
}

int WholeNumber(const Json& value, const std::string& place, int low, int high) {
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  // A number written with a fraction or exponent, such as 3.0, is held as floating point and
  // refused, even if its value is whole.
  if (!value.is_number_integer()) throw Fault(place, value.dump() + " is not a whole number " + range);
  // The parser holds non-negative integers as unsigned and negative ones as signed. Each is
  // compared in its own 64-bit type before the narrowing to int, so a huge number cannot wrap into
  // the range. The unsigned branch tests only high, which is enough while low is 0, as both
  // callers pass it.
  if (value.is_number_unsigned() ? value.get<std::uint64_t>() > static_cast<std::uint64_t>(high)
                                 : value.get<std::int64_t>() < low || value.get<std::int64_t>() > high)
    throw Fault(place, value.dump() + " is out of range " + range);
  return value.get<int>();
}

int ModelOf(const Json& value, const std::string& place) {
  constexpr std::uint64_t kHighestModelNumber = 999;
  const bool small = value.is_number_unsigned() ? value.get<std::uint64_t>() <= kHighestModelNumber
                                                : value.is_number_integer();
  // Anything that is not an integer, or is unsigned and above 999, becomes -1 and fails the next
  // test: 1000 and "100" in quotes both end there. Negative integers pass through and fail it by
  // themselves. Only then is the number narrowed to int for the lookup.
  const std::int64_t number = small ? value.get<std::int64_t>() : -1;
  if (number < 0 || number > static_cast<std::int64_t>(kHighestModelNumber) ||
      !documents::FindDocumentType(static_cast<int>(number)))
    throw Fault(place, value.dump() + " is not a model, allowed " + ModelList());
  return static_cast<int>(number);
}

std::filesystem::path DocumentOf(const Json& value, const std::string& place, int model) {
  if (!value.is_string() || value.get_ref<const std::string&>().empty())
    throw Fault(place, "must be the path of a document file");
  const std::filesystem::path path = value.get<std::string>();
  const auto* type = documents::FindDocumentTypeForPath(path);
  if (!type) throw Fault(place, path.string() + " is not a document file (its extension names the model: " + ModelList() + ")");
  // The extension and the model entry must agree, so a document cannot be listed for a board of
  // another model. The file itself is not opened here.
  if (type->identity->model_number != model)
    throw Fault(place, path.string() + " is a " + std::to_string(type->identity->model_number) +
                           " document, the entry names a " + std::to_string(model));
  return path;
}

BoardEntry BoardOf(const Json& json, const std::string& place) {
  CheckObject(json, place, {kBoardKey, kModelKey, kDocumentKey});
  BoardEntry entry;
  entry.board = WholeNumber(Required(json, place, kBoardKey), Member(place, kBoardKey), 0, documents::kMaxAddressByte);
  entry.model = ModelOf(Required(json, place, kModelKey), Member(place, kModelKey));
  // The model is read first because the document is checked against it. Without the key,
  // entry.document stays an empty path.
  if (const auto document = json.find(kDocumentKey); document != json.end())
    entry.document = DocumentOf(*document, Member(place, kDocumentKey), entry.model);
  return entry;
}

ChassisEntry ChassisOf(const Json& json, const std::string& place) {
  CheckObject(json, place, {kAddressKey, kBoardsKey});
  ChassisEntry entry;
  entry.address = WholeNumber(Required(json, place, kAddressKey), Member(place, kAddressKey), 0, documents::kMaxAddressByte);
  const Json& boards = ListOf(json, place, kBoardsKey);
  std::set<int> seen;
  for (std::size_t i = 0; i < boards.size(); ++i) {
    const std::string board_place = Indexed(place, kBoardsKey, i);
    BoardEntry board = BoardOf(boards[i], board_place);
    // insert reports false for a number already seen. The set belongs to one chassis, so the same
    // board number may appear again in another.
    if (!seen.insert(board.board).second)
      throw Fault(Member(board_place, kBoardKey), "board " + std::to_string(board.board) + " of chassis " +
                                                      std::to_string(entry.address) + " is listed twice");
    entry.boards.push_back(std::move(board));
  }
  return entry;
}

LineEntry LineOf(const Json& json, const std::string& place) {
  CheckObject(json, place, {kLineKey, kChassisKey});
  LineEntry entry;
  const Json& line = Required(json, place, kLineKey);
  if (!line.is_string() || line.get_ref<const std::string&>().empty())
    throw Fault(Member(place, kLineKey), "must be a device path, tcp://HOST:PORT or rfc2217://HOST:PORT");
  entry.line = line.get<std::string>();
  const Json& chassis = ListOf(json, place, kChassisKey);
  std::set<int> seen;
  for (std::size_t i = 0; i < chassis.size(); ++i) {
    const std::string chassis_place = Indexed(place, kChassisKey, i);
    ChassisEntry one = ChassisOf(chassis[i], chassis_place);
    // Addresses need to be unique only within their line; chassis 1 may be listed on two lines.
    if (!seen.insert(one.address).second)
      throw Fault(Member(chassis_place, kAddressKey), "chassis " + std::to_string(one.address) + " of " +
                                                         entry.line + " is listed twice");
    entry.chassis.push_back(std::move(one));
  }
  return entry;
}

}  // namespace

RackManifest ParseRackManifest(const std::string& text) {
  const Json json = ParseStrictJson(text, kDeepestContainer, "a manifest");
  CheckObject(json, "", {kVersionKey, kLinesKey});
  const Json& version = Required(json, "", kVersionKey);
  // JSON numbers compare by value, whereas the same version in quotes is a string and does not
  // match. This comes before the lines are read, so that another version is reported as such and
  // not as a fault further down.
  if (version != kManifestVersion)
    throw Fault(kVersionKey, version.dump() + " is not a version this tool reads (" +
                                 std::to_string(kManifestVersion) + ")");
  const Json& lines = ListOf(json, "", kLinesKey);
  if (lines.size() > kMaxManifestLines)
    throw Fault(kLinesKey, "more than " + std::to_string(kMaxManifestLines) + " lines");
  RackManifest manifest;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string place = Indexed("", kLinesKey, i);
    LineEntry line = LineOf(lines[i], place);
    // Names are compared as written, so two spellings of one device count as two lines.
    if (!seen.insert(line.line).second) throw Fault(Member(place, kLineKey), line.line + " is listed twice");
    manifest.lines.push_back(std::move(line));
  }
  return manifest;
}

Json ManifestToJson(const RackManifest& manifest) {
  // Made an array explicitly, so that an empty list is written as [] and not as null; the same
  // holds for the chassis and boards below.
  Json lines = Json::array();
  for (const LineEntry& line : manifest.lines) {
    Json chassis = Json::array();
    for (const ChassisEntry& one : line.chassis) {
      Json boards = Json::array();
      for (const BoardEntry& board : one.boards) {
        // A braced list of pairs that each begin with a string becomes a JSON object, not a list
        // of lists.
        Json entry = {{kBoardKey, board.board}, {kModelKey, board.model}};
        // The key is left out when there is no document, since DocumentOf refuses an empty path.
        // generic_string writes forward slashes on every platform.
        if (!board.document.empty()) entry[kDocumentKey] = board.document.generic_string();
        boards.push_back(std::move(entry));
      }
      chassis.push_back({{kAddressKey, one.address}, {kBoardsKey, std::move(boards)}});
    }
    lines.push_back({{kLineKey, line.line}, {kChassisKey, std::move(chassis)}});
  }
  return {{kVersionKey, kManifestVersion}, {kLinesKey, std::move(lines)}};
}

// Indexes 0, 1 and 2 give "lines[0].chassis[1].boards[2]", the same form that the faults use. The
// indexes count from 0 and are positions in the lists, not chassis addresses or board numbers.
std::string BoardPlace(std::size_t line, std::size_t chassis, std::size_t board) {
  return Indexed(Indexed(Indexed("", kLinesKey, line), kChassisKey, chassis), kBoardsKey, board);
}

// Chassis 1 with model 100 on board 4 and model 200 on board 5 gives "1:4=100,1:5=200". A chassis
// without boards adds nothing, so a line without any boards gives an empty text.
std::string SimulatedRack(const LineEntry& line) {
  std::string rack;
  for (const ChassisEntry& chassis : line.chassis)
    for (const BoardEntry& board : chassis.boards)
      rack += (rack.empty() ? "" : ",") + std::to_string(chassis.address) + ":" +
              std::to_string(board.board) + "=" + std::to_string(board.model);
  return rack;
}

}  // namespace qrv500::cli
