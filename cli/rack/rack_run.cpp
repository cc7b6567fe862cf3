/*
 * Works rack lines in child processes of the same program and gathers their events into one
 * LineReport per job. RunLineJobs builds a process and a ReportCheck for each job at the same
 * index, and RunLineProcesses hands back each event with that index. The child side,
 * RunLineCommand, reads its job as JSON and prints every event as one line of JSON. Process faults
 * are looked at only after all events are in, so a failure that the line itself reported keeps its
 * place.
 */
#include "rack/rack_run.h"

#include <sys/prctl.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include <nlohmann/json.hpp>

#include "commands/tool_error.h"
#include "document_io/document_files.h"
#include "rack/line_runner.h"
#include "rack/line_worker.h"

namespace qrv500::cli {
namespace {

// Takes each event of one line's process, refusing what does not fit its job.
class ReportCheck {
 public:
  ReportCheck(const LineJob& job, LineReport& report, Console& console)
      : job_(job), report_(report), console_(console) {}

  bool operator()(const ReportEvent& event) {
    if (!report_.failure.empty()) return false;  // nothing follows a failure
    return std::visit([this](const auto& one) { return Take(one); }, event);
  }

 private:
  bool Take(const LineStep& step) {
    console_.Step(job_.line + ": " + step.text);
    return true;
  }
  bool Take(const LineFailed& failed) {
    report_.failure = failed.text;
    console_.Progress(job_.line + ": " + failed.text);
    return true;
  }
  // With a scan of boards 0 to 7 on chassis 1, board 7 is taken once; board 8, or board 7 a second
  // time, is refused.
  bool Take(const FoundBoard& found) {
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
    console_.Progress(job_.line + ": chassis " + std::to_string(done.chassis) + ", board " +
                      std::to_string(done.board) + " (" + std::to_string(done.model) + "): " + done.text);
    return true;
  }

  // For kReadFound the modules are those the line itself reported, so a FoundBoard must come
  // before its ModuleDone. Otherwise the job's own list decides. The model must match in both
  // cases.
  bool Given(const ModuleDone& done) const {
    if (job_.operation == LineOperation::kReadFound)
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

  // References, so the job, the report and the console must outlive the check.
  const LineJob& job_;
  LineReport& report_;
  Console& console_;
};

}  // namespace

RackRun RunLineJobs(const std::vector<LineJob>& jobs, std::size_t at_once, Console& console) {
  RackRun run;
  // Sized before the loop because each check keeps a reference to its element; growing the vector
  // later would leave those references dangling.
  run.lines.resize(jobs.size());
  std::vector<LineProcess> processes;
  std::vector<ReportCheck> checks;
  const std::string program = RunningProgram();
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    processes.push_back({{program, kLineCommand, "--parent-pid", std::to_string(::getpid())},
                         LineJobToJson(jobs[i]).dump()});
    checks.emplace_back(jobs[i], run.lines[i], console);
  }
  const LineRunOutcome outcome = RunLineProcesses(
      processes, at_once, [&checks](std::size_t line, const ReportEvent& event) { return checks[line](event); });
  run.interrupted = outcome.interrupted;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (outcome.faults[i].empty() || !run.lines[i].failure.empty()) continue;
    run.lines[i].failure = "the line's process " + outcome.faults[i];
    console.Progress(jobs[i].line + ": " + run.lines[i].failure);
  }
  return run;
}

void RunLineCommand(int parent) {
  // The line ends with the run it belongs to, however that ends.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The death signal covers only a parent that ends after prctl. One that ended earlier shows
  // here, as the child then has another parent.
  if (::getppid() != parent) throw OperationFailed("the rack run has ended");
  Json json;
  try {
    json = Json::parse(ReadTextFile(kStandardStream));
  } catch (const Json::exception& error) {
    throw UsageError(std::string("not a line job: ") + error.what());
  }
  const LineJob job = LineJobFromJson(json);
  WorkLine(job, [](const ReportEvent& event) {
    // Without indentation the dump holds no line break, so the newline marks the end of an event.
    // Invalid UTF-8 is replaced rather than thrown on, and the flush sends each event at once
    // instead of leaving it in the buffer.
    std::cout << ReportEventToJson(event).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n'
              << std::flush;
  });
}

}  // namespace qrv500::cli
