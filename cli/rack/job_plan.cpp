/*
 * Turns a manifest and the --only choices into at most one job per line. OpenCell reads both, then
 * ModuleJobs or ScanJobs walks the manifest's lines, starts each job with JobOf and adds modules
 * or board ranges to it. Lines and jobs are filled together, so entry j of lines is the manifest
 * index of job j.
 */
#include "rack/job_plan.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "chassis/module_scan.h"
#include "document_io/document_files.h"
#include "document_io/tool_error.h"

namespace qrv500::cli {

namespace fs = std::filesystem;

Cell OpenCell(const std::string& path, const std::vector<std::string>& only) {
  const std::string text = ReadTextFile(path);
  Cell cell{{}, fs::absolute(path).parent_path(), std::vector<OnlyFilter>{}};
  // Both handlers put the path before the message; a ToolError is thrown anew with the status it
  // had.
  try {
    cell.manifest = ParseRackManifest(text);
  } catch (const Json::exception& error) {
    throw FileError(path + ": not JSON: " + error.what());
  } catch (const ToolError& error) {
    throw ToolError(error.Status(), path + ": " + error.what());
  }
  std::vector<OnlyFilter> filters;
  for (const std::string& chosen : only) filters.push_back(ParseOnlyFilter(chosen, cell.manifest));
  cell.selection = ModuleSelection(std::move(filters));
  return cell;
}

ChildJob JobOf(JobOperation operation, const LineEntry& line, const ToolContext& context) {
  ChildJob job;
  job.operation = operation;
  job.line = line.line;
  job.simulate = context.options.simulate;
  job.rack = context.options.simulate ? SimulatedRack(line) : std::string();
  job.simulator_options = context.options.simulator_options;
  return job;
}



CellJobs ModuleJobs(const Cell& cell, JobOperation operation, const ToolContext& context,
                    const ModuleFilter& keep,
                    const std::function<std::string(std::size_t, const ChassisEntry&, const BoardEntry&)>& document) {
  CellJobs all;
  for (std::size_t l = 0; l < cell.manifest.lines.size(); ++l) {
    const LineEntry& line = cell.manifest.lines[l];
    ChildJob job = JobOf(operation, line, context);
    for (const ChassisEntry& chassis : line.chassis)
      for (const BoardEntry& board : chassis.boards)
        if (keep(board) && cell.selection.Has(line.line, chassis.address, board.board))
          job.modules.push_back({chassis.address, board.board, board.model, document(l, chassis, board)});
    // With three lines and nothing selected on the second, lines holds 0 and 2 for jobs 0 and 1.
    if (job.modules.empty()) continue;
    all.lines.push_back(l);
    all.jobs.push_back(std::move(job));
  }
  return all;
}

// A scan goes at least to kHighestBoardNumber, and further if the manifest lists a higher board,
// so no listed board falls outside it.
static int HighestBoard(const ChassisEntry& chassis) {
  int highest = documents::kHighestBoardNumber;
  for (const BoardEntry& board : chassis.boards) highest = std::max(highest, board.board);
  return highest;
}

CellJobs ScanJobs(const Cell& cell, JobOperation operation, const ToolContext& context) {
  CellJobs all;
  for (std::size_t l = 0; l < cell.manifest.lines.size(); ++l) {
    const LineEntry& line = cell.manifest.lines[l];
    ChildJob job = JobOf(operation, line, context);
    for (const ChassisEntry& chassis : line.chassis) {
      if (!cell.selection.HasChassis(line.line, chassis.address)) continue;
      const std::vector<int> named = cell.selection.NamedBoards(line.line, chassis.address);
      // Without named boards the chassis is scanned as one range from 0. Boards 2 and 5 give two
      // scans of one board each, 2 to 2 and 5 to 5.
      if (named.empty()) job.scans.push_back({chassis.address, 0, HighestBoard(chassis)});
      for (int board : named) job.scans.push_back({chassis.address, board, board});
    }
    if (job.scans.empty()) continue;
    all.lines.push_back(l);
    all.jobs.push_back(std::move(job));
  }
  return all;
}

// A relative path starts at the manifest's folder; an absolute one replaces it, as the path
// operator does.
fs::path DocumentPath(const Cell& cell, const BoardEntry& board) { return cell.folder / board.document; }

}  // namespace qrv500::cli
