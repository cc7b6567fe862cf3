#include "commands/console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "named_case.h"

namespace qrv500::cli {
namespace {

using qrv500::test::operator<<;

struct StepCase {
  const char* name;
  bool terminal;
  bool quiet;
  const char* err;
};

class ConsoleSteps : public ::testing::TestWithParam<StepCase> {};

// Two steps, then the result: the result alone is on standard output, and on a
// terminal no step is left standing in front of what follows.
TEST_P(ConsoleSteps, EachStepOnALineOfItsOwnOrOverwritingTheLast) {
  const StepCase& test = GetParam();
  std::ostringstream out;
  std::ostringstream err;
  Console console(out, err, test.terminal);
  console.SetQuiet(test.quiet);
  console.Step("asking board 0 of 1");
  console.Step("asking board 1 of 1");
  console.Result("Board  Model  Module");
  console.Failure("qrv500: done");
  EXPECT_EQ(out.str(), "Board  Model  Module\n");
  EXPECT_EQ(err.str(), test.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleSteps,
    ::testing::Values(
        StepCase{"Piped", false, false, "asking board 0 of 1\nasking board 1 of 1\nqrv500: done\n"},
        StepCase{"Terminal", true, false,
                 "asking board 0 of 1\r\033[Kasking board 1 of 1\r\033[Kqrv500: done\n"},
        StepCase{"QuietPiped", false, true, "qrv500: done\n"},
        StepCase{"QuietTerminal", true, true, "qrv500: done\n"}),
    qrv500::test::CaseName());

}  // namespace
}  // namespace qrv500::cli
