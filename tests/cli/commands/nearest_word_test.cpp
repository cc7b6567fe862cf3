/*
 * Checks NearestWord through one parameterised test: a mistyped word and the command list go in,
 * and the nearest command, or nothing, must come out. The table runs from single slips to words
 * that resemble no command, so it pins both which command wins and when no hint is given.
 */
#include "commands/nearest_word.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "named_case.h"

namespace qrv500::cli {
namespace {

using qrv500::test::operator<<;

const std::vector<std::string> kCommands{"new",  "show",   "export",   "import",         "program",
                                         "read", "verify", "autozero", "autozero-reset", "scan"};

struct NearestCase {
  const char* name;
  const char* typed;
  const char* meant;  // nullptr: no hint
};

class NearestWordTest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestWordTest, NamesTheCommandMeant) {
  const auto nearest = NearestWord(GetParam().typed, kCommands);
  // "No hint" needs its own branch, since a null pointer cannot be compared as text; *nearest is
  // read only when the check fails.
  if (GetParam().meant == nullptr)
    EXPECT_FALSE(nearest) << *nearest;
  else
    EXPECT_EQ(nearest.value_or("(none)"), GetParam().meant);
}

// Longer words are allowed more slips: "autozer-rset" lacks two letters and still gets its hint,
// while "nwq", two letters away from "new", gets none. "rew" is one letter from "new" but two from
// "read".
INSTANTIATE_TEST_SUITE_P(
    Typed, NearestWordTest,
    ::testing::Values(NearestCase{"Swapped", "shwo", "show"}, NearestCase{"Dropped", "verfy", "verify"},
                      NearestCase{"Doubled", "programm", "program"}, NearestCase{"Replaced", "scen", "scan"},
                      NearestCase{"SwappedInALongWord", "autozeor", "autozero"},
                      NearestCase{"TwoSlipsInALongWord", "autozer-rset", "autozero-reset"},
                      NearestCase{"CaseIsASlip", "Read", "read"},
                      NearestCase{"NearestOfSeveral", "rew", "new"},
                      NearestCase{"ShortWordOneSlipOnly", "nwq", nullptr},
                      NearestCase{"Unrelated", "xyzzy", nullptr}, NearestCase{"Empty", "", nullptr},
                      NearestCase{"FarTooLong", "verifyverifyverifyverifyverifyverifyverifyverifyverifyverifyverify", nullptr}),
    qrv500::test::CaseName());

}  // namespace
}  // namespace qrv500::cli
