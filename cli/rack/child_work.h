// The work of one line of a rack, in the process that runs it: its chassis session
// (the simulator first, under --simulate), then the modules of the job in order. A
// module that fails does not stop the ones after it; a line that cannot be brought back
// does.
#pragma once

#include <functional>

#include "supervisor/child_messages.h"

namespace qrv500::cli {

using ReportWriter = std::function<void(const ReportEvent& event)>;

// Reports through report; throws nothing.
void WorkChildJob(const ChildJob& job, const ReportWriter& report);

}  // namespace qrv500::cli
