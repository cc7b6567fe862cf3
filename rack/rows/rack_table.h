// What a rack command reports: one row per module (or per line that failed before any),
// as a table or as JSON.
#pragma once

#include <optional>
#include <string>
#include <vector>


namespace qrv500::cli {

struct RackRow {
  std::string line;
  std::optional<int> chassis;  // none: the line as a whole
  std::optional<int> board;
  std::optional<int> model;    // none: no model answered
  bool ok = false;
  std::string result;
  std::vector<std::string> details;  // verify: the differing fields
  bool done = true;  // false: the module was not reached (a line lost, an interrupt)
};

// "Line  Chassis  Board  Model  Result", each detail indented under its row; a result
// of several lines stays on its row.
std::vector<std::string> RackTableLines(const std::vector<RackRow>& rows);
// A list of objects: line, chassis, board, model, ok, result, details.
std::string RackRowsJson(const std::vector<RackRow>& rows);

}  // namespace qrv500::cli
