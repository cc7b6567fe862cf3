// Results that cannot be written are no success: a full disk behind standard output
// fails the command with the system's reason, whatever the command printed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "named_case.h"
#include "tool_fixture.h"

namespace qrv500::cli::test {
namespace {

using qrv500::test::operator<<;
using ::testing::HasSubstr;

struct FullOutputCase {
  const char* name;
  std::vector<std::string> arguments;  // "DOC" stands for a 521 document of the test
};

class CliFullOutput : public ToolFixture, public ::testing::WithParamInterface<FullOutputCase> {};

TEST_P(CliFullOutput, ExitsTwoWithTheSystemsReason) {
  const std::string document = PathOf("rig.521");
  ASSERT_EQ(Tool({"new", "521", "-o", document}).exit_code, 0);
  std::vector<std::string> arguments = GetParam().arguments;
  for (std::string& argument : arguments)
    if (argument == "DOC") argument = document;

  const auto result = ToolWritingTo("/dev/full", arguments);
  EXPECT_EQ(result.exit_code, 2) << Describe(result);
  EXPECT_THAT(result.err, HasSubstr("Cannot write to standard output: No space left on device.\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFullOutput,
    ::testing::Values(
        FullOutputCase{"Show", {"show", "DOC"}},
        FullOutputCase{"ShowJson", {"show", "DOC", "--json"}},
        FullOutputCase{"ExportToStandardOutput", {"export", "DOC", "-o", "-"}},
        FullOutputCase{"ReadToStandardOutput", {"read", "521", "-o", "-", "--simulate", "--rack", "0:0=521"}},
        FullOutputCase{"ScanJson",
                       {"scan", "--json", "--simulate", "--rack", "0:0=521", "--last-board", "0"}},
        FullOutputCase{"Help", {"--help"}}),
    qrv500::test::CaseName());

// Nothing written, nothing lost: a command whose results go to a file is not failed by
// a standard output that it never used.
class CliUnusedOutput : public ToolFixture {};

TEST_F(CliUnusedOutput, ACommandWithoutResultsIgnoresAFullStandardOutput) {
  const auto result = ToolWritingTo("/dev/full", {"new", "521", "-o", PathOf("rig.521")});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
}

}  // namespace
}  // namespace qrv500::cli::test
