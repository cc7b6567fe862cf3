// The simulator that --simulate starts never outlives the tool, however the tool ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include "tool_fixture.h"

namespace qrv500::cli::test {
namespace {

using namespace std::chrono_literals;

class CliSimulatorLifetime : public ToolFixture {
 protected:
  // A run long enough to be caught in the middle: four calibrations of one to two
  // seconds each on the default rack's 531.
  void StartLongRun() {
    const std::string document = PathOf("gage.531");
    ASSERT_EQ(Tool({"new", "531", "--board", "2", "-o", document}).exit_code, 0);
    tool_.emplace(ToolCommand({"autozero", document, "--channels", "0,1,2,3", "--simulate"}));
    ASSERT_TRUE(tool_->WaitForErrorText("in progress", 20s)) << "the run never started";
    const auto children = ChildrenOf(tool_->Pid());
    ASSERT_EQ(children.size(), 1u) << "one simulator";
    simulator_ = children.front();
  }

  std::optional<ChildProcess> tool_;
  pid_t simulator_ = -1;
};

TEST_F(CliSimulatorLifetime, EndsWithTheTool) {
  StartLongRun();
  const auto result = tool_->Finish();
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
  const bool ended = WaitForProcessEnd(simulator_, 0ms);
  EXPECT_TRUE(ended) << "the tool returned before its simulator ended";
  if (!ended) ::kill(simulator_, SIGKILL);
}

TEST_F(CliSimulatorLifetime, EndsWhenTheToolIsKilled) {
  StartLongRun();
  ASSERT_EQ(::kill(tool_->Pid(), SIGKILL), 0);
  const bool ended = WaitForProcessEnd(simulator_, 5s);
  EXPECT_TRUE(ended);
  if (!ended) ::kill(simulator_, SIGKILL);  // a failure must not leave it running
}

}  // namespace
}  // namespace qrv500::cli::test
