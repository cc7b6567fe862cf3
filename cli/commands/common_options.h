// The options that every command takes, and the rules between them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chassis/module_scan.h"
#include "port/window_settings.h"

namespace CLI {
class App;
}

namespace qrv500::documents {
class Document;
}

namespace qrv500::cli {

inline constexpr int kPortCount = documents::kComPortCount;  // COM1 to COM4
using documents::kMaxAddressByte;

struct CommonOptions {
  int port = 0;
  bool port_given = false;  // --port was on the command line
  std::string device;
  std::optional<int> chassis;
  std::optional<int> board;
  bool simulate = false;
  std::string rack;
  std::vector<std::string> simulator_options;  // --sim-option, each NAME[=VALUE]
  bool log = false;
  bool quiet = false;
  std::optional<std::string> journal;  // --journal PATH
  bool no_journal = false;
  bool journal_required = false;
  bool named_by_device = false;  // a rack's line: its messages name the device, not a COM index
};

// Adds the options to app; its subcommands must fall through to it to accept them.
// After parsing, the simulator's own parser checks what --simulate will give it, so
// that a rack or simulator option that it refuses is a usage error here.
void AddCommonOptions(CLI::App& app, CommonOptions& options);

// --chassis and --board replace the document's module address.
void ApplyAddressOptions(documents::Document& document, const CommonOptions& options);

// The options that --simulate starts qrv500-sim with: --rack and each --sim-option.
std::vector<std::string> SimulatorOptions(const CommonOptions& options);

}  // namespace qrv500::cli
