// The options that every command takes, and the rules between them.
#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace qrv500::cli {

inline constexpr int kPortCount = 4;  // COM1 to COM4

struct CommonOptions {
  int port = 0;
  std::string device;
  std::optional<int> chassis;
  std::optional<int> board;
  bool simulate = false;
  std::string rack;
  bool log = false;
  bool quiet = false;
};

// Adds the options to app; its subcommands must fall through to it to accept them.
void AddCommonOptions(CLI::App& app, CommonOptions& options);

}  // namespace qrv500::cli
