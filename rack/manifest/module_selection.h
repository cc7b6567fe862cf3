// --only LINE[:CHASSIS[:BOARD]]: the part of a manifest that a rack command works on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "manifest/rack_manifest.h"

namespace qrv500::cli {

struct OnlyFilter {
  std::string line;
  std::optional<int> chassis;
  std::optional<int> board;
};

// A line's name may hold colons itself (tcp://HOST:PORT), so the text is matched against
// the manifest's lines: the whole text, else without its last one or two ":NUMBER".
// Throws ToolError (usage error) for a text that names nothing in the manifest.
OnlyFilter ParseOnlyFilter(const std::string& text, const RackManifest& manifest);

class ModuleSelection {
 public:
  ModuleSelection(std::vector<OnlyFilter> filters) : filters_(std::move(filters)) {}  // NOLINT

  bool HasChassis(const std::string& line, int chassis) const;
  bool Has(const std::string& line, int chassis, int board) const;
  // The boards of a chassis that the filters name one by one; empty when a filter takes
  // the whole chassis (or there are no filters).
  std::vector<int> NamedBoards(const std::string& line, int chassis) const;

 private:
  std::vector<OnlyFilter> filters_;  // empty: everything
};

}  // namespace qrv500::cli
