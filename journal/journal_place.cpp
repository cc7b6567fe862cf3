/*
 * Picks the journal's path from the first source that applies, and names that source beside it.
 * ChooseJournal reads variables through the function it is given, so a caller can supply its own.
 * Only the last resort for the home folder asks the user database directly.
 */
#include "journal_place.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace qrv500::journal {
namespace {

constexpr const char* kRelativePath = "kelvo500/journal.jsonl";

std::string HomeOfUser() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

}  // namespace

Environment ProcessEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

JournalPlace ChooseJournal(const std::optional<std::string>& given, const std::string& given_source,
                           const Environment& environment) {
  // A choice that is given but empty still wins here, and its empty path means off.
  if (given) return {*given, given_source};
  if (const auto named = environment(kJournalVariable)) return {*named, kJournalVariable};
  // The XDG rules ignore a relative folder.
  if (const auto state = environment("XDG_STATE_HOME"); state && !state->empty() && state->front() == '/')
    return {std::filesystem::path(*state) / kRelativePath, "$XDG_STATE_HOME"};
  std::string home = environment("HOME").value_or("");
  // An unset, empty or relative HOME gives way to the password entry of the real user id.
  if (home.empty() || home.front() != '/') home = HomeOfUser();
  if (home.empty()) return {{}, "no home folder"};
  return {std::filesystem::path(home) / ".local/state" / kRelativePath, "~/.local/state"};
}

}  // namespace qrv500::journal
