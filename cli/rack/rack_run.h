// The lines of a rack, each in a process of its own: the tool runs itself with the
// hidden line command per line, gives it its job, and gathers what each reports.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "commands/console.h"
#include "rack/line_job.h"

namespace qrv500::cli {

// The hidden command that works one line: its job on standard input.
inline constexpr const char* kLineCommand = "rack-line";

struct LineReport {
  std::vector<FoundBoard> found;
  std::vector<ModuleDone> done;
  std::string failure;  // empty: the line was worked to its end
};

struct RackRun {
  std::vector<LineReport> lines;  // one per job
  bool interrupted = false;
};

// at_once: how many lines run at a time. Progress goes to console, prefixed by the line.
RackRun RunLineJobs(const std::vector<LineJob>& jobs, std::size_t at_once, Console& console);

// The hidden command: reads the job from standard input, reports on standard output.
// parent: the process id of the run, whose end ends the line too.
void RunLineCommand(int parent);

}  // namespace qrv500::cli
