/*
 * Turns --only texts into filters and answers which chassis and boards they select.
 * ParseOnlyFilter settles where the line's name ends by comparing with the manifest, and Listed
 * then refuses numbers that the manifest does not have. In the resulting filters an absent chassis
 * or board stands for all of them, and a selection without filters takes everything.
 */
#include "manifest/module_selection.h"

#include <algorithm>
#include <charconv>

#include "chassis/module_scan.h"
#include "document_io/tool_error.h"

namespace qrv500::cli {
namespace {

bool IsLine(const RackManifest& manifest, const std::string& name) {
  return std::any_of(manifest.lines.begin(), manifest.lines.end(),
                     [&name](const LineEntry& line) { return line.line == name; });
}

// The number after the last colon of text, which is then cut off there.
std::optional<int> TakeLastNumber(std::string& text) {
  // Text is cut only on success: "a:7:3" gives 3 and leaves "a:7", while "a:x" gives nothing and
  // stays whole.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  int number = -1;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, number);
  // The whole rest must be digits within the address range. from_chars accepts a minus sign, hence
  // the test for negative numbers, and stops at the first other character, hence the test of end.
  if (first == last || error != std::errc() || end != last || number < 0 || number > documents::kMaxAddressByte)
    return std::nullopt;
  text.resize(colon);
  return number;
}

// A filter that names a chassis or board the manifest does not list would select nothing.
OnlyFilter Listed(const OnlyFilter& filter, const RackManifest& manifest, const std::string& text) {
  if (!filter.chassis) return filter;
  // The line is used without a test for end(), so filter.line must be in the manifest;
  // ParseOnlyFilter checks that with IsLine first.
  const auto line = std::find_if(manifest.lines.begin(), manifest.lines.end(),
                                 [&filter](const LineEntry& entry) { return entry.line == filter.line; });
  const auto chassis = std::find_if(line->chassis.begin(), line->chassis.end(),
                                    [&filter](const ChassisEntry& entry) { return entry.address == *filter.chassis; });
  if (chassis == line->chassis.end())
    throw UsageError("--only " + text + ": the manifest lists no chassis " + std::to_string(*filter.chassis) +
                     " on " + filter.line);
  if (filter.board && std::none_of(chassis->boards.begin(), chassis->boards.end(),
                                   [&filter](const BoardEntry& board) { return board.board == *filter.board; }))
    throw UsageError("--only " + text + ": the manifest lists no board " + std::to_string(*filter.board) +
                     " at chassis " + std::to_string(*filter.chassis) + " on " + filter.line);
  return filter;
}

}  // namespace

OnlyFilter ParseOnlyFilter(const std::string& text, const RackManifest& manifest) {
  if (IsLine(manifest, text)) return {text, std::nullopt, std::nullopt};
  std::string rest = text;
  const std::optional<int> last = TakeLastNumber(rest);
  if (last && IsLine(manifest, rest)) return Listed({rest, last, std::nullopt}, manifest, text);
  const std::optional<int> first = last ? TakeLastNumber(rest) : std::nullopt;
  // With a line "L", the text "L:1:2" gives last 2 and then first 1: chassis 1, board 2. The
  // numbers come off from the right, so the board is read before the chassis.
  if (first && IsLine(manifest, rest)) return Listed({rest, first, last}, manifest, text);
  throw UsageError("--only " + text + ": no line of the manifest (LINE[:CHASSIS[:BOARD]])");
}

bool ModuleSelection::HasChassis(const std::string& line, int chassis) const {
  return filters_.empty() || std::any_of(filters_.begin(), filters_.end(), [&](const OnlyFilter& filter) {
           // value_or puts the asked chassis in for an absent one, so the comparison then holds. A
           // filter for a single board also selects its chassis here.
           return filter.line == line && filter.chassis.value_or(chassis) == chassis;
         });
}

bool ModuleSelection::Has(const std::string& line, int chassis, int board) const {
  return filters_.empty() || std::any_of(filters_.begin(), filters_.end(), [&](const OnlyFilter& filter) {
           return filter.line == line && filter.chassis.value_or(chassis) == chassis &&
                  filter.board.value_or(board) == board;
         });
}

std::vector<int> ModuleSelection::NamedBoards(const std::string& line, int chassis) const {
  std::vector<int> boards;
  for (const OnlyFilter& filter : filters_) {
    if (filter.line != line || filter.chassis.value_or(chassis) != chassis) continue;
    // One filter without a board takes the whole chassis, whatever boards the others name.
    if (!filter.board) return {};
    if (std::find(boards.begin(), boards.end(), *filter.board) == boards.end()) boards.push_back(*filter.board);
  }
  // Filters for boards 5, 2 and 5 give 2, 5. The list is also empty when no filter matches the
  // chassis; HasChassis tells that case from a whole chassis.
  std::sort(boards.begin(), boards.end());
  return boards;
}

}  // namespace qrv500::cli
