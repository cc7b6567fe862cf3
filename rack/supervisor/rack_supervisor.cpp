/*
 * Starts a process for each job and sorts what it reports into that job's JobReport. Jobs,
 * processes, checks and reports share one index, which SuperviseChildren hands back with each
 * event. A ReportCheck decides whether the event fits the job: false makes the supervisor stop the
 * process, true means it was filed or passed to the watch. Faults of the processes become line
 * failures only after SuperviseChildren has returned.
 */
#include "supervisor/rack_supervisor.h"

#include <unistd.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "supervisor/child_processes.h"

namespace qrv500::cli {
namespace {

// Takes each event of one line's process, refusing what does not fit its job.
class ReportCheck {
 public:
  ReportCheck(const ChildJob& job, JobReport& report, const RunWatch& watch)
      : job_(job), report_(report), watch_(watch) {}

  bool operator()(const ReportEvent& event) {
    if (!report_.failure.empty()) return false;  // nothing follows a failure
    return std::visit([this](const auto& one) { return Take(one); }, event);
  }

 private:
  bool Take(const JobStep& step) {
    watch_.step(job_.line + ": " + step.text);
    return true;
  }
  bool Take(const JobFailed& failed) {
    report_.failure = failed.text;
    watch_.progress(job_.line + ": " + failed.text);
    return true;
  }
  bool Take(const FoundBoard& found) {
    // Both ends of the range count: a scan of chassis 0, boards 0 to 3, accepts board 3 and
    // refuses board 4. A board reported twice is refused too.
    const bool asked = std::any_of(job_.scans.begin(), job_.scans.end(), [&found](const JobScan& scan) {
      return scan.chassis == found.chassis && found.board >= scan.first_board && found.board <= scan.last_board;
    });
    if (!asked || Has(report_.found, found.chassis, found.board)) return false;
    report_.found.push_back(found);
    return true;
  }
  bool Take(const ModuleDone& done) {
    if (!Given(done) || Has(report_.done, done.chassis, done.board)) return false;
    report_.done.push_back(done);
    watch_.progress(job_.line + ": chassis " + std::to_string(done.chassis) + ", board " +
                      std::to_string(done.board) + " (" + std::to_string(done.model) + "): " + done.text);
    return true;
  }

  bool Given(const ModuleDone& done) const {
    // A read of what is found is checked against the boards reported so far, not against
    // job_.modules: a FoundBoard must come before its ModuleDone, and one without a model matches
    // none.
    if (job_.operation == JobOperation::kReadFound)
      return std::any_of(report_.found.begin(), report_.found.end(), [&done](const FoundBoard& found) {
        return found.chassis == done.chassis && found.board == done.board && found.model == done.model;
      });
    return std::any_of(job_.modules.begin(), job_.modules.end(), [&done](const JobModule& module) {
      return module.chassis == done.chassis && module.board == done.board && module.model == done.model;
    });
  }

  template <class Entry>
  static bool Has(const std::vector<Entry>& entries, int chassis, int board) {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) {
      return entry.chassis == chassis && entry.board == board;
    });
  }

  const ChildJob& job_;
  JobReport& report_;
  const RunWatch& watch_;
};

}  // namespace

RackRun RunJobsInChildren(const std::vector<ChildJob>& jobs, std::size_t at_once, const std::string& program,
                          const RunWatch& watch) {
  RackRun run;
  // Sized once, before the checks take references into it; growing it later would leave them
  // dangling.
  run.lines.resize(jobs.size());
  std::vector<ChildProcess> processes;
  std::vector<ReportCheck> checks;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    processes.push_back({{program, kChildCommand, kParentOption, std::to_string(::getpid())},
                         ChildJobToJson(jobs[i]).dump()});
    checks.emplace_back(jobs[i], run.lines[i], watch);
  }
  const SupervisionOutcome outcome = SuperviseChildren(
      processes, at_once, [&checks](std::size_t line, const ReportEvent& event) { return checks[line](event); });
  run.interrupted = outcome.interrupted;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    // A failure the process reported itself is kept, for it says more than the exit status that
    // may follow it.
    if (outcome.faults[i].empty() || !run.lines[i].failure.empty()) continue;
    run.lines[i].failure = "the line's process " + outcome.faults[i];
    watch.progress(jobs[i].line + ": " + run.lines[i].failure);
  }
  return run;
}

}  // namespace qrv500::cli
