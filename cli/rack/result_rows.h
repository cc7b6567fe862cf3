// The rows of a rack command's results, from what each line's child reported beside
// what its job asked and the manifest lists.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rack/job_plan.h"
#include "rows/rack_table.h"
#include "supervisor/rack_supervisor.h"

namespace qrv500::cli {

// Why a module has no result: its line's failure, else the interrupt.
std::string NotDone(const JobReport& report, const RackRun& run);
RackRow DoneRow(const std::string& line, const ModuleDone& done);
const ModuleDone* DoneAt(const JobReport& report, int chassis, int board);

// A row per module of each job, in the job's order.
std::vector<RackRow> ModuleRows(const CellJobs& cell_jobs, const RackRun& run);
// Every board asked, and every listed board that the scan did not reach.
std::vector<RackRow> ScanRows(const Cell& cell, const CellJobs& cell_jobs, const RackRun& run);

const JobReport& ReportOf(const CellJobs& jobs, const RackRun& run, const std::string& line);

}  // namespace qrv500::cli
