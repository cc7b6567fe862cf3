/*
 * Turns line reports into table rows by walking what was asked, not what was answered, so a module
 * or listed board without a report still gets a row that says why. The job, its report in
 * run.lines and, for scans, its manifest line in cell_jobs.lines are matched by index, so the run
 * must come from these same jobs. ModuleRows serves jobs that name their modules; ScanRows
 * compares ranges of boards with the manifest.
 */
#include "rack/result_rows.h"

#include <algorithm>

#include "chassis/module_scan.h"
#include "status_messages.h"

namespace qrv500::cli {

std::string NotDone(const JobReport& report, const RackRun& run) {
  if (!report.failure.empty()) return report.failure;
  return run.interrupted ? "not done: interrupted" : "not done";
}

RackRow DoneRow(const std::string& line, const ModuleDone& done) {
  return {line, done.chassis, done.board, done.model, done.ok, done.text, done.differences};
}

// Points into report.done, so it holds only while that vector is unchanged; null when the module
// has no result.
const ModuleDone* DoneAt(const JobReport& report, int chassis, int board) {
  const auto found = std::find_if(report.done.begin(), report.done.end(), [&](const ModuleDone& done) {
    return done.chassis == chassis && done.board == board;
  });
  return found == report.done.end() ? nullptr : &*found;
}

std::vector<RackRow> ModuleRows(const CellJobs& cell_jobs, const RackRun& run) {
  std::vector<RackRow> rows;
  for (std::size_t j = 0; j < cell_jobs.jobs.size(); ++j) {
    const ChildJob& job = cell_jobs.jobs[j];
    const JobReport& report = run.lines[j];
    for (const JobModule& module : job.modules) {
      if (const ModuleDone* done = DoneAt(report, module.chassis, module.board))
        rows.push_back(DoneRow(job.line, *done));
      else
        rows.push_back({job.line, module.chassis, module.board, module.model, false, NotDone(report, run), {}, false});
    }
  }
  return rows;
}

// Null means that the scan reported nothing for the board, unlike an entry without a model, which
// carries a status instead.
static const FoundBoard* FoundAt(const JobReport& report, int chassis, int board) {
  const auto found = std::find_if(report.found.begin(), report.found.end(), [&](const FoundBoard& one) {
    return one.chassis == chassis && one.board == board;
  });
  return found == report.found.end() ? nullptr : &*found;
}

static const BoardEntry* ListedAt(const LineEntry& line, int chassis, int board) {
  for (const ChassisEntry& one : line.chassis)
    if (one.address == chassis)
      for (const BoardEntry& entry : one.boards)
        if (entry.board == board) return &entry;
  return nullptr;
}

// What a scan found at a board beside what the manifest lists there; nullopt for an empty
// slot that nothing is listed for.
static std::optional<RackRow> FindingRow(const std::string& line, const FoundBoard& found, const BoardEntry* listed) {
  // Starts as not ok; only a model equal to the listed one changes that. Model 521 where 531 is
  // listed gives "wrong model, 531 listed", and an empty slot there gives "missing, 531 listed".
  RackRow row{line, found.chassis, found.board, found.model, false, {}, {}};
  const std::string listed_text = listed ? std::to_string(listed->model) + " listed" : "";
  if (found.model && listed && *found.model == listed->model) {
    row.ok = true;
    row.result = "as listed";
  } else if (found.model) {
    row.result = listed ? "wrong model, " + listed_text : "extra, not listed";
  } else if (found.status == documents::kNoBoardInSlot) {
    if (!listed) return std::nullopt;
    row.result = "missing, " + listed_text;
  } else {
    // Any other status gets a row even where nothing is listed, since the slot was not reported
    // empty.
    row.result = documents::StatusText(found.status);
  }
  return row;
}

std::vector<RackRow> ScanRows(const Cell& cell, const CellJobs& cell_jobs, const RackRun& run) {
  std::vector<RackRow> rows;
  for (std::size_t j = 0; j < cell_jobs.jobs.size(); ++j) {
    const LineEntry& line = cell.manifest.lines[cell_jobs.lines[j]];
    const JobReport& report = run.lines[j];
    for (const JobScan& scan : cell_jobs.jobs[j].scans)
      for (int board = scan.first_board; board <= scan.last_board; ++board) {
        const BoardEntry* listed = ListedAt(line, scan.chassis, board);
        // A board that is neither reported nor listed gets no row.
        if (const FoundBoard* found = FoundAt(report, scan.chassis, board)) {
          if (auto row = FindingRow(line.line, *found, listed)) rows.push_back(std::move(*row));
        } else if (listed) {
          rows.push_back({line.line, scan.chassis, board, std::nullopt, false, NotDone(report, run), {}, false});
        }
      }
    // Keeps a line's failure from being lost when no row shows trouble, as when every listed board
    // matched before the line failed. The rows of earlier lines are in the same vector, hence the
    // test of the line's name.
    if (!report.failure.empty() && std::none_of(rows.begin(), rows.end(), [&](const RackRow& row) {
          return row.line == line.line && !row.ok;
        }))
      rows.push_back({line.line, std::nullopt, std::nullopt, std::nullopt, false, report.failure, {}, false});
  }
  return rows;
}

// The line must be that of one of the jobs, because its position there is the index into
// run.lines. The reference lives as long as run.
const JobReport& ReportOf(const CellJobs& jobs, const RackRun& run, const std::string& line) {
  const auto job = std::find_if(jobs.jobs.begin(), jobs.jobs.end(), [&line](const ChildJob& one) { return one.line == line; });
  return run.lines[static_cast<std::size_t>(job - jobs.jobs.begin())];
}

}  // namespace qrv500::cli
