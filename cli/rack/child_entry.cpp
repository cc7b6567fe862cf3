/*
 * Runs one line job in a child process: reads it as JSON, works it and prints its events as they
 * come.
 */
#include "rack/child_entry.h"

#include <sys/prctl.h>

#include <signal.h>
#include <unistd.h>

#include <iostream>

#include <nlohmann/json.hpp>

#include "document_io/document_files.h"
#include "document_io/tool_error.h"
#include "rack/child_work.h"

namespace qrv500::cli {

void RunChildEntry(int parent) {
  // The line ends with the run it belongs to, however that ends.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // If the parent died before prctl took effect, no signal would come; a different parent ID
  // reveals that.
  if (::getppid() != parent) throw OperationFailed("the rack run has ended");
  Json json;
  try {
    json = Json::parse(ReadTextFile(kStandardStream));
  } catch (const Json::exception& error) {
    throw UsageError(std::string("not a line job: ") + error.what());
  }
  const ChildJob job = ChildJobFromJson(json);
  // Without indentation each event fits on one line, and invalid UTF-8 is replaced rather than
  // thrown on.
  WorkChildJob(job, [](const ReportEvent& event) {
    std::cout << ReportEventToJson(event).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n'
              << std::flush;
  });
}

}  // namespace qrv500::cli
