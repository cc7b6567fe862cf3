#include "commands/common_options.h"

#include <CLI/CLI.hpp>

#include <stdexcept>


#include "commands/bounded_option.h"

#include "qrv500sim/command_line.h"

namespace qrv500::cli {
namespace {

void CheckSimulatorOptions(const CommonOptions& options) {
  const std::vector<std::string> arguments = SimulatorOptions(options);
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  try {
    const sim::ProgramSettings settings = sim::ParseCommandLine(views);
    if (settings.help || settings.version)
      throw std::invalid_argument("--help and --version only print a text (run qrv500-sim --help)");
  } catch (const std::invalid_argument& error) {
    throw CLI::ValidationError("qrv500-sim", error.what());
  }
}

}  // namespace

void AddCommonOptions(CLI::App& app, CommonOptions& options) {
  Bounded(app.add_option("--port", options.port, "COM index of the chassis line (COM1 is 0)"), 0,
          kPortCount - 1);
  auto* device = app.add_option("--device", options.device,
                                "device of that COM index, or a network line tcp://HOST:PORT "
                                "or rfc2217://HOST:PORT")
                     ->option_text("PATH");
  Bounded(app.add_option("--chassis", options.chassis, "chassis address (overrides the file's)"),
          0, kMaxAddressByte);
  Bounded(app.add_option("--board", options.board, "board number (overrides the file's)"), 0,
          kMaxAddressByte);
  auto* simulate = app.add_flag("--simulate", options.simulate,
                                "talk to a simulated chassis started for this run")
                       ->excludes(device);
  app.add_option("--rack", options.rack, "the simulated chassis's modules (see qrv500-sim --help)")
      ->option_text("RACK")
      ->needs(simulate);
  app.add_option("--sim-option", options.simulator_options,
                 "an option of qrv500-sim for --simulate, without its dashes (repeatable), "
                 "such as auto-zero=0:2:1=3 for --auto-zero 0:2:1=3")
      ->option_text("NAME[=VALUE]")
      ->allow_extra_args(false)
      ->needs(simulate);
  app.add_flag("--log", options.log,
               "print every frame sent and received, in hex (a local device only, not a network line)");
  app.add_flag("--quiet,-q", options.quiet, "print results and failures only");
  app.final_callback([&options] { CheckSimulatorOptions(options); });
}

std::vector<std::string> SimulatorOptions(const CommonOptions& options) {
  std::vector<std::string> arguments;
  if (!options.rack.empty()) arguments.insert(arguments.end(), {"--rack", options.rack});
  for (const std::string& option : options.simulator_options) {
    const auto equals = option.find('=');
    arguments.push_back("--" + option.substr(0, equals));
    if (equals != std::string::npos) arguments.push_back(option.substr(equals + 1));
  }
  return arguments;
}

}  // namespace qrv500::cli
