#include "commands/console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <streambuf>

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

// A disk that fills after `room` bytes, failing as a file does, with errno set.
class FullDisk : public std::streambuf {
 public:
  explicit FullDisk(std::size_t room) : room_(room) {}

 protected:
  int_type overflow(int_type c) override {
    if (room_ == 0) {
      errno = ENOSPC;
      return traits_type::eof();
    }
    --room_;
    return c;
  }

 private:
  std::size_t room_;
};

TEST(ConsoleOutput, KeepsTheReasonOfTheFirstLostWrite) {
  const struct {
    const char* name;
    std::size_t room;
    bool lost;
  } cases[] = {{"AllFits", 100, false}, {"FirstLineLost", 0, true}, {"SecondLineLost", 6, true}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    FullDisk disk(test.room);
    std::ostream out(&disk);
    std::ostringstream err;
    Console console(out, err);
    console.Result("first");
    console.Data("second\n");
    errno = EBADF;  // a later call's errno is not the write's reason
    console.Failure("on standard error");
    const auto failure = console.OutputFailure();
    ASSERT_EQ(failure.has_value(), test.lost);
    if (test.lost) {
      EXPECT_EQ(*failure, "No space left on device");
    }
    EXPECT_EQ(err.str(), "on standard error\n");
  }
}

}  // namespace
}  // namespace qrv500::cli
