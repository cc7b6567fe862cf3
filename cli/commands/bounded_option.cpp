/*
 * Attaches a range check with its own description blanked, so that the help shows only the text
 * built here, such as "N (0 to 3)".
 */
#include "commands/bounded_option.h"

#include <CLI/CLI.hpp>

#include <string>

namespace qrv500::cli {

CLI::Option* Bounded(CLI::Option* option, int min, int max, std::string_view placeholder) {
  return option->check(CLI::Range(min, max).description(""))
      ->option_text(std::string(placeholder) + " (" + std::to_string(min) + " to " +
                    std::to_string(max) + ")");
}

}  // namespace qrv500::cli
