/*
 * Turns the rows of a rack run into a table for a reader or JSON for a program. The table is built
 * in two passes, since a column's width is known only once each row's cells are made: the first
 * makes the cells, heads included, and the second pads and joins them. An absent number is a dash
 * in the table and null in the JSON.
 */
#include "rows/rack_table.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "document_io/document_json.h"

namespace qrv500::cli {
namespace {

constexpr std::size_t kGap = 2;
constexpr const char* kDetailIndent = "    ";

std::string Cell(const std::optional<int>& value) { return value ? std::to_string(*value) : "-"; }

// The text is never cut: width only pads it, and kGap follows even the widest cell. A "0" under
// "Board", width 5, becomes 7 characters.
std::string Padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width) + kGap, ' ');
  return text;
}

// A status text of several lines ("Cannot open ...\nSERIAL COMMUNICATION ERROR: ...").
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

Json Number(const std::optional<int>& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace

std::vector<std::string> RackTableLines(const std::vector<RackRow>& rows) {
  const std::vector<std::string> heads{"Line", "Chassis", "Board", "Model", "Result"};
  std::vector<std::vector<std::string>> cells{heads};
  for (const RackRow& row : rows)
    cells.push_back({row.line, Cell(row.chassis), Cell(row.board), Cell(row.model), OneLine(row.result)});
  std::vector<std::size_t> widths(heads.size(), 0);
  for (const auto& line : cells)
    for (std::size_t column = 0; column < line.size(); ++column)
      widths[column] = std::max(widths[column], line[column].size());

  std::vector<std::string> lines;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    std::string text;
    // The last column is left out here and added unpadded, so padding never trails a line.
    for (std::size_t column = 0; column + 1 < heads.size(); ++column)
      text += Padded(cells[i][column], widths[column]);
    lines.push_back(text + cells[i].back());
    // cells[0] holds the heads, so cells[i] belongs to rows[i - 1].
    if (i > 0)
      for (const std::string& detail : rows[i - 1].details) lines.push_back(kDetailIndent + detail);
  }
  return lines;
}

std::string RackRowsJson(const std::vector<RackRow>& rows) {
  Json all = Json::array();
  for (const RackRow& row : rows)
    all.push_back({{"line", row.line},
                   {"chassis", Number(row.chassis)},
                   {"board", Number(row.board)},
                   {"model", Number(row.model)},
                   {"ok", row.ok},
                   {"result", row.result},
                   {"details", row.details}});
  return all.dump(kJsonIndent);
}

}  // namespace qrv500::cli
