#include <unistd.h>

#include <iostream>

#include "commands/console.h"
#include "commands/tool.h"

int main(int argc, char** argv) {
  qrv500::cli::Console console(std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
  return qrv500::cli::RunTool(argc, argv, console);
}
