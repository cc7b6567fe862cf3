// Which journal a program writes: the one it was told (the tool's --journal, the window
// program's setting), else KELVO500_JOURNAL, else the user's own under the XDG state
// folder. An empty KELVO500_JOURNAL turns the journal off.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qrv500::journal {

inline constexpr const char* kJournalVariable = "KELVO500_JOURNAL";

struct JournalPlace {
  std::filesystem::path path;  // empty when off
  std::string source;  // for the user: "--journal", "KELVO500_JOURNAL", "$XDG_STATE_HOME", ...
  bool off() const { return path.empty(); }
};

// environment(name) is getenv's answer, nothing for an unset name.
using Environment = std::function<std::optional<std::string>(const char* name)>;
Environment ProcessEnvironment();

// given: the program's own choice, nothing when it has none.
JournalPlace ChooseJournal(const std::optional<std::string>& given, const std::string& given_source,
                           const Environment& environment);

}  // namespace qrv500::journal
