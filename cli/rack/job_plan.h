// The jobs of a rack command: the cell of a manifest and the boards chosen by --only,
// and what each line's child is asked to do.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "manifest/module_selection.h"
#include "manifest/rack_manifest.h"
#include "supervisor/child_messages.h"

namespace qrv500::cli {

struct Cell {
  RackManifest manifest;
  std::filesystem::path folder;  // where its documents' paths start
  ModuleSelection selection;
};

// Lines and their jobs, in manifest order; a line with nothing selected has none.
struct CellJobs {
  std::vector<std::size_t> lines;  // manifest index of each job's line
  std::vector<ChildJob> jobs;
};

using ModuleFilter = std::function<bool(const BoardEntry&)>;

// The manifest at path, with the boards that each --only text chooses.
Cell OpenCell(const std::string& path, const std::vector<std::string>& only);

ChildJob JobOf(JobOperation operation, const LineEntry& line, const ToolContext& context);

// One job module per selected board that keep() takes; document(line, board) names its file.
CellJobs ModuleJobs(const Cell& cell, JobOperation operation, const ToolContext& context,
                    const ModuleFilter& keep,
                    const std::function<std::string(std::size_t, const ChassisEntry&, const BoardEntry&)>& document);

// A scan of each selected chassis: all its boards, or the ones --only names.
CellJobs ScanJobs(const Cell& cell, JobOperation operation, const ToolContext& context);

std::filesystem::path DocumentPath(const Cell& cell, const BoardEntry& board);

}  // namespace qrv500::cli
