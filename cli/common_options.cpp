/*
 * Binds the shared command-line options to the fields of one CommonOptions. Parsing writes through
 * those references, so the struct must outlive the parse, and the checks attached here make a bad
 * value a parse error.
 */
#include "common_options.h"

#include <CLI/CLI.hpp>

#include <stdexcept>

#include "qrv500sim/rack.h"

namespace qrv500::cli {
namespace {

// The simulator's own parser, so that a bad rack is a usage error here.
std::string RackProblem(const std::string& rack) {
  // CLI11 takes an empty string from a check as acceptance and other text as the error message, so
  // the parsed rack itself is dropped.
  try {
    sim::ParseRack(rack);
    return {};
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
}

}  // namespace

void AddCommonOptions(CLI::App& app, CommonOptions& options) {
  app.add_option("--port", options.port, "COM index of the chassis line (COM1 is 0)")
      ->check(CLI::Range(0, kPortCount - 1));
  // The pointer is kept so that --simulate can exclude this option.
  auto* device = app.add_option("--device", options.device, "device of that COM index")
                     ->option_text("PATH");
  app.add_option("--chassis", options.chassis, "chassis address (overrides the file's)")
      ->check(CLI::Range(0, 255));
  app.add_option("--board", options.board, "board number (overrides the file's)")
      ->check(CLI::Range(0, 255));
  auto* simulate = app.add_flag("--simulate", options.simulate,
                                "talk to a simulated chassis started for this run")
                       ->excludes(device);
  // Refused without --simulate, as a rack describes simulated modules.
  app.add_option("--rack", options.rack, "the simulated chassis's modules (see qrv500-sim --help)")
      ->option_text("RACK")
      ->check(RackProblem, "RACK")
      ->needs(simulate);
  app.add_flag("--log", options.log, "print every frame sent and received, in hex");
  app.add_flag("--quiet,-q", options.quiet, "print results and failures only");
}

}  // namespace qrv500::cli
