/*
 * Registers the options shared by the commands, fills one CommonOptions from them and turns parts
 * of it into what other code needs. Once parsing is done, a final callback notes whether the port
 * was given and tests the simulator's arguments. SimulatorOptions builds that argument list both
 * for this test and for the start of the simulator in ChassisSession, so the two cannot drift
 * apart.
 */
#include "commands/common_options.h"

#include <CLI/CLI.hpp>

#include <stdexcept>


#include "commands/bounded_option.h"
#include "document/document.h"

#include "qrv500sim/command_line.h"

namespace qrv500::cli {
namespace {

void CheckSimulatorOptions(const CommonOptions& options) {
  const std::vector<std::string> arguments = SimulatorOptions(options);
  // The views point into arguments, which therefore has to outlive them.
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  try {
    const sim::ProgramSettings settings = sim::ParseCommandLine(views);
    // Both parse without an error, so they need a refusal of their own. The exception is caught
    // just below and reaches the user in the same form as the parser's refusals.
    if (settings.help || settings.version)
      throw std::invalid_argument("--help and --version only print a text (run qrv500-sim --help)");
  } catch (const std::invalid_argument& error) {
    throw CLI::ValidationError("qrv500-sim", error.what());
  }
}

// "COM1" to "COM4", in any case, stand for their indexes; anything else is left to the
// range check.
std::string ComNameToIndex(std::string text) {
  // "com3" becomes "2". "COM5" fails the comparison, as '1' + 4 is '5', and is returned unchanged
  // for the range check to refuse.
  if (text.size() == 4 && (text[0] == 'C' || text[0] == 'c') && (text[1] == 'O' || text[1] == 'o') &&
      (text[2] == 'M' || text[2] == 'm') && text[3] >= '1' && text[3] < '1' + kPortCount)
    return std::to_string(text[3] - '1');
  return text;
}

}  // namespace

void AddCommonOptions(CLI::App& app, CommonOptions& options) {
  // The transform runs ahead of the range check, which therefore sees the index: COM2 is checked
  // as 1.
  auto* port = Bounded(app.add_option("--port", options.port,
                                      "COM index of the chassis line, 0 for COM1, or its name COM1 "
                                      "(default: the port kelvo500 keeps in its settings, else COM1)")
                           ->transform(ComNameToIndex, ""),
                       0, kPortCount - 1);
  // Extends the text that Bounded has just set, so it has to come after it; the help then reads "N
  // (0 to 3) or COMn".
  port->option_text(port->get_option_text() + " or COMn");
  auto* device = app.add_option("--device", options.device,
                                "device of that COM index, or a network line tcp://HOST:PORT "
                                "or rfc2217://HOST:PORT (default: QRV500_COM<n> when set, else the "
                                "device kelvo500 maps the index to in $XDG_CONFIG_HOME/Quillfern "
                                "Technologies/Kelvora QRV-500.conf, ~/.config when unset, else "
                                "/dev/ttyS<n-1>)")
                     ->option_text("PATH");
  Bounded(app.add_option("--chassis", options.chassis, "chassis address (overrides the file's)"),
          0, kMaxAddressByte);
  Bounded(app.add_option("--board", options.board, "board number (overrides the file's)"), 0,
          kMaxAddressByte);
  // Excludes --device because a simulated run supplies a device of its own.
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
  auto* journal = app.add_option("--journal", options.journal,
                                 "the journal file that records every operation on a module (default: "
                                 "KELVO500_JOURNAL when set, empty for none, else "
                                 "$XDG_STATE_HOME/kelvo500/journal.jsonl, else ~/.local/state/kelvo500/journal.jsonl)")
                      ->option_text("PATH");
  auto* no_journal = app.add_flag("--no-journal", options.no_journal, "record nothing in the journal")
                         ->excludes(journal);
  app.add_flag("--journal-required", options.journal_required,
               "touch no module unless the journal can be written")
      ->excludes(no_journal);
  // Runs inside the parse, so a ValidationError thrown here is reported like any other usage
  // error. It holds options by reference, which must outlive the parser. Without --simulate the
  // tested list is empty, since --rack and --sim-option both need that flag.
  app.final_callback([&options, port] {
    options.port_given = port->count() > 0;
    CheckSimulatorOptions(options);
  });
}

void ApplyAddressOptions(documents::Document& document, const CommonOptions& options) {
  // The address is set as a pair, so an option not given passes the document's own value back:
  // --board 3 alone keeps the chassis address.
  document.SetModuleAddress(options.chassis.value_or(document.ChassisAddress()),
                            options.board.value_or(document.BoardNumber()));
}

std::vector<std::string> SimulatorOptions(const CommonOptions& options) {
  std::vector<std::string> arguments;
  if (!options.rack.empty()) arguments.insert(arguments.end(), {"--rack", options.rack});
  for (const std::string& option : options.simulator_options) {
    // Splits at the first equals sign only, as a value may contain more: auto-zero=0:2:1=3 becomes
    // "--auto-zero" and "0:2:1=3". A name without one becomes a single argument, and "name=" is
    // followed by an empty argument.
    const auto equals = option.find('=');
    arguments.push_back("--" + option.substr(0, equals));
    if (equals != std::string::npos) arguments.push_back(option.substr(equals + 1));
  }
  return arguments;
}

}  // namespace qrv500::cli
