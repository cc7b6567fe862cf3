// The qrv500 command line: parses the arguments, runs the chosen command, and turns
// every outcome into the exit status (0 success, 1 operation failed, 2 usage or file).
#pragma once

#include "commands/console.h"

namespace qrv500::cli {

int RunTool(int argc, const char* const* argv, Console& console);

}  // namespace qrv500::cli
