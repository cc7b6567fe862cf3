// The processes that work the lines of a rack side by side, each reporting on its
// standard output in the events of child_messages.h. What a process writes is bounded and
// checked: a process that writes too much, says nothing for too long, writes what is no
// event, or dies, ends with a fault of its own while the others go on. SIGINT and SIGTERM
// during the run end every process and start no more.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "supervisor/child_messages.h"

namespace qrv500::cli {

struct ChildProcess {
  std::vector<std::string> command;  // command[0] is the program's path
  std::string input;                 // all of its standard input
};

struct ReportLimits {
  std::size_t max_event_bytes = 64 * 1024;
  std::size_t max_report_bytes = 16 * 1024 * 1024;
  // Every module's answers come within seconds; a process that is silent this long hangs.
  std::chrono::milliseconds max_silence{60000};
};

struct SupervisionOutcome {
  // Per process: empty when it ended by itself with status 0 after a proper report,
  // else what went wrong ("ended by signal 9", "wrote what is no report: ...").
  std::vector<std::string> faults;
  bool interrupted = false;
};

// on_event(process index, event) takes each event in the order the process wrote it;
// false means the event does not fit the process's job, which ends it as faulty.
using ReportSink = std::function<bool(std::size_t process, const ReportEvent& event)>;

// At most `at_once` processes run at a time, started in order.
SupervisionOutcome SuperviseChildren(const std::vector<ChildProcess>& processes, std::size_t at_once,
                                const ReportSink& on_event, const ReportLimits& limits = {});

// The path of the running program, for a process that runs the tool again.
std::string RunningProgram();

}  // namespace qrv500::cli
