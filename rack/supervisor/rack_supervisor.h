// The supervisor of a rack's child processes: each line of the rack is worked by a
// process of its own (the libraries' state is process-wide), the tool run with its hidden
// child command; the supervisor gives each its job and gathers what each reports,
// refusing what does not fit the job.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "supervisor/child_messages.h"

namespace qrv500::cli {

struct JobReport {
  std::vector<FoundBoard> found;
  std::vector<ModuleDone> done;
  std::string failure;  // empty: the line was worked to its end
};

struct RackRun {
  std::vector<JobReport> lines;  // one per job
  bool interrupted = false;
};

// Where the supervisor tells how the run goes, each text prefixed by its line: a step
// that the next one replaces, and a lasting line (a module done, a line's failure).
struct RunWatch {
  std::function<void(const std::string&)> step = [](const std::string&) {};
  std::function<void(const std::string&)> progress = [](const std::string&) {};
};

// program: the tool, which the children run with kChildCommand. at_once: how many
// lines run at a time.
RackRun RunJobsInChildren(const std::vector<ChildJob>& jobs, std::size_t at_once, const std::string& program,
                          const RunWatch& watch);

}  // namespace qrv500::cli
