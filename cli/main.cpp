#include <iostream>

#include "commands/console.h"
#include "commands/tool.h"

int main(int argc, char** argv) {
  qrv500::cli::Console console(std::cout, std::cerr);
  return qrv500::cli::RunTool(argc, argv, console);
}
