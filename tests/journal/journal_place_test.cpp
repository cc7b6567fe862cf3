/*
 * Checks which source decides the journal's path: the option, then KELVO500_JOURNAL, then
 * XDG_STATE_HOME, then HOME. ChooseJournal gets its environment as a function, so the cases use
 * small maps and the variables of the test process play no part.
 */
#include "journal_place.h"

#include <gtest/gtest.h>

#include <map>

namespace qrv500::journal {
namespace {

struct PlaceCase {
  const char* name;
  // No value means the option was not given and the search goes on; an empty string was given and
  // ends it with the journal off.
  std::optional<std::string> given;
  std::map<std::string, std::string> environment;
  std::string path;  // empty: off
  std::string source;
};

TEST(ChooseJournal, OrderOfChoices) {
  const PlaceCase cases[] = {
      {"given first", "/lab/j.jsonl", {{"KELVO500_JOURNAL", "/x"}, {"XDG_STATE_HOME", "/s"}}, "/lab/j.jsonl",
       "--journal"},
      {"given empty is off", "", {{"KELVO500_JOURNAL", "/x"}}, "", "--journal"},
      {"variable", std::nullopt, {{"KELVO500_JOURNAL", "/x/j"}, {"XDG_STATE_HOME", "/s"}}, "/x/j",
       "KELVO500_JOURNAL"},
      {"empty variable is off", std::nullopt, {{"KELVO500_JOURNAL", ""}, {"XDG_STATE_HOME", "/s"}}, "",
       "KELVO500_JOURNAL"},
      {"state folder", std::nullopt, {{"XDG_STATE_HOME", "/s"}, {"HOME", "/h"}},
       "/s/kelvo500/journal.jsonl", "$XDG_STATE_HOME"},
      {"relative state folder ignored", std::nullopt, {{"XDG_STATE_HOME", "s"}, {"HOME", "/h"}},
       "/h/.local/state/kelvo500/journal.jsonl", "~/.local/state"},
      {"home", std::nullopt, {{"HOME", "/h"}}, "/h/.local/state/kelvo500/journal.jsonl", "~/.local/state"},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps unset and empty apart: a missing name gives nullopt, while an empty entry gives an
    // empty string, which turns the journal off.
    const auto environment = [&c](const char* name) -> std::optional<std::string> {
      const auto found = c.environment.find(name);
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    const JournalPlace place = ChooseJournal(c.given, "--journal", environment);
    EXPECT_EQ(place.path.string(), c.path);
    // The journal is off exactly when the path is empty, and even then the source names what
    // decided it.
    EXPECT_EQ(place.off(), c.path.empty());
    EXPECT_EQ(place.source, c.source);
  }
}

}  // namespace
}  // namespace qrv500::journal
