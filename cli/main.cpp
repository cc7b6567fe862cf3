#include <signal.h>
#include <unistd.h>

#include <iostream>

#include "commands/console.h"
#include "commands/tool.h"

int main(int argc, char** argv) {
  // A file size limit makes a write fail (the journal reports it) rather than end the tool.
  ::signal(SIGXFSZ, SIG_IGN);
  qrv500::cli::Console console(std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
  return qrv500::cli::RunTool(argc, argv, console);
}
