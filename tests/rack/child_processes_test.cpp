/*
 * Runs real shell processes as children and checks what their supervisor makes of their output and
 * their end. Each output line is a JSON report that reaches a callback as an event along with the
 * child's index; the callback returns false to reject it. The outcome holds one fault text per
 * child in the order given, empty for a child that ended properly. The last tests go one level up,
 * to RunJobsInChildren, where such a fault becomes the line's failure unless the child had
 * reported a failure of its own.
 */
#include "supervisor/child_processes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "named_case.h"
#include "supervisor/rack_supervisor.h"

namespace qrv500::cli {
namespace {

using qrv500::test::operator<<;

// The second member is the text the child reads on its standard input, empty here.
ChildProcess Shell(const std::string& script) { return {{"/bin/sh", "-c", script}, ""}; }

// Reporting "failed" is a proper end of a report, so this child leaves no fault.
constexpr const char* kGoodScript = R"(echo '{"step":"fine"}'; echo '{"failed":"end"}')";

struct MisbehaviourCase {
  const char* name;
  std::string script;
  std::string fault;
};

class MisbehavingLine : public ::testing::TestWithParam<MisbehaviourCase> {};

// The faulty process ends with its fault; the one beside it is worked to its end.
TEST_P(MisbehavingLine, EndsAloneWithItsFault) {
  // The limits are small so that each case trips quickly: the 5000-byte line passes 1000 bytes,
  // the endless report passes 100000 after some 6000 short lines, and the silent child is given up
  // after half a second instead of 60.
  ReportLimits limits;
  limits.max_event_bytes = 1000;
  limits.max_report_bytes = 100000;
  limits.max_silence = std::chrono::milliseconds(500);
  std::map<std::size_t, std::vector<std::string>> steps;
  const auto outcome = SuperviseChildren(
      {Shell(GetParam().script), Shell(kGoodScript)}, 2,
      [&steps](std::size_t process, const ReportEvent& event) {
        if (const auto* step = std::get_if<JobStep>(&event)) {
          steps[process].push_back(step->text);
          // Returning false is what turns this event into the fault "reported what it was not
          // asked".
          return step->text != "unasked";
        }
        return true;
      },
      limits);
  // An ASSERT, because the next lines index both faults.
  ASSERT_EQ(outcome.faults.size(), 2u);
  EXPECT_EQ(outcome.faults[0], GetParam().fault);
  EXPECT_EQ(outcome.faults[1], "");
  EXPECT_EQ(steps[1], std::vector<std::string>{"fine"});
  EXPECT_FALSE(outcome.interrupted);
}

// Scripts that end in a sleep stay alive after their bad line, so the fault must come from the
// text and not from the exit. The exec puts sleep in the shell's own process; killing the child
// then leaves no grandchild holding the pipe open. HalfALine exits with status 0 and is still at
// fault, for its last line has no newline.
INSTANTIATE_TEST_SUITE_P(
    Runner, MisbehavingLine,
    ::testing::Values(
        MisbehaviourCase{"Garbage", "echo 'not a report'; exec sleep 60", "wrote what is no report"},
        MisbehaviourCase{"EventOfAnotherShape", R"(echo '{"done":{"chassis":"0"}}'; exec sleep 60)",
                         "wrote what is no report"},
        MisbehaviourCase{"EndlessLine", "yes x | tr -d '\\n'", "wrote a report line too long"},
        MisbehaviourCase{"LongLineWithItsEnd", "head -c 5000 /dev/zero | tr '\\0' x; echo", "wrote a report line too long"},
        MisbehaviourCase{"EndlessReport", R"(yes '{"step":"again"}')", "wrote more than a report holds"},
        MisbehaviourCase{"Killed", R"(echo '{"step":"half"}'; kill -9 $$)", "ended by signal 9"},
        MisbehaviourCase{"FailingStatus", "exit 3", "ended with status 3"},
        MisbehaviourCase{"HalfALine", R"(printf '{"step":"cut')", "ended in the middle of a report line"},
        MisbehaviourCase{"Silent", "exec sleep 60", "said nothing for too long"},
        MisbehaviourCase{"ReportsWhatItWasNotAsked", R"(echo '{"step":"unasked"}'; exec sleep 60)",
                         "reported what it was not asked"}),
    qrv500::test::CaseName());

TEST(Runner, ProgramThatCannotStartIsTheLinesFault) {
  const auto outcome =
      SuperviseChildren({{{"/nonexistent/qrv500"}, ""}, Shell(kGoodScript)}, 1, [](std::size_t, const ReportEvent&) { return true; });
  EXPECT_EQ(outcome.faults[0], "cannot start /nonexistent/qrv500: No such file or directory");
  EXPECT_EQ(outcome.faults[1], "");
}

TEST(Runner, ProcessReadsItsInputAndEventsComeInOrder) {
  std::vector<std::string> steps;
  const auto outcome = SuperviseChildren(
      {{{"/bin/sh", "-c", R"(read a; echo "{\"step\":\"$a\"}"; echo '{"step":"second"}')"}, "first\n"}}, 1,
      [&steps](std::size_t, const ReportEvent& event) {
        // std::get throws if the event is anything but a step, so an unexpected kind fails the
        // test.
        steps.push_back(std::get<JobStep>(event).text);
        return true;
      });
  EXPECT_EQ(outcome.faults[0], "");
  EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
}

// A child in place of the tool: a shell script that reports, then ends as its body says.
class ScriptedChild : public ::testing::Test {
 protected:
  std::string Script(const std::string& body) {
    // The process id keeps test programs running side by side apart, and the count keeps the
    // scripts of one test apart: the first ends in 0, the next in 1.
    const auto path = std::filesystem::temp_directory_path() /
                      ("rack-child-" + std::to_string(::getpid()) + "-" + std::to_string(scripts_.size()));
    // The temporary stream closes at the end of this statement. Linux refuses to execute a file
    // that is still open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    scripts_.push_back(path);
    return path.string();
  }
  // gtest calls this after a failed assertion too, so the scripts do not pile up.
  void TearDown() override {
    for (const auto& path : scripts_) std::filesystem::remove(path);
  }

 private:
  std::vector<std::filesystem::path> scripts_;
};

// The failure a child reported is what the row shows, not how its process then ended.
TEST_F(ScriptedChild, OwnFailureOutlivesAnAbnormalEnd) {
  const std::string program = Script(R"(echo '{"failed":"the chassis is not answering"}'; kill -9 $$)");
  const RackRun run = RunJobsInChildren({ChildJob{}}, 1, program, {});
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0].failure, "the chassis is not answering");
}

TEST_F(ScriptedChild, SilentAbnormalEndIsTheLinesFailure) {
  // The same end as above but with nothing reported, so the supervisor's fault text is used, put
  // after "the line's process".
  const RackRun run = RunJobsInChildren({ChildJob{}}, 1, Script("kill -9 $$"), {});
  EXPECT_EQ(run.lines[0].failure, "the line's process ended by signal 9");
}

}  // namespace
}  // namespace qrv500::cli
