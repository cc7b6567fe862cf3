// Starting and stopping the simulator program as a child, as --simulate does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "named_case.h"
#include "simulator_process.h"

namespace qrv500::sim {
namespace {

using qrv500::test::operator<<;

// The processes this test has started and not yet reaped, across its threads.
std::vector<std::string> OwnChildren() {
  // Linux lists children per thread, as pids separated by spaces in
  // /proc/self/task/<tid>/children, so each thread's list is read to find a child whichever thread
  // started it.
  std::vector<std::string> children;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream list(task.path() / "children");
    for (std::string pid; list >> pid;) children.push_back(pid);
  }
  return children;
}

TEST(SimulatorProcess, NamesItsPtyAndIsGoneWhenReleased) {
  std::string error;
  auto simulator = SimulatorProcess::Start(QRV500_SIM_PROGRAM, {}, error);
  ASSERT_TRUE(simulator) << error;
  const std::filesystem::path device = simulator->DevicePath();
  EXPECT_THAT(device.string(), ::testing::StartsWith("/dev/pts/"));
  EXPECT_TRUE(std::filesystem::exists(device));
  // Shows that OwnChildren does see a running child; without this the empty list after the release
  // would prove nothing.
  EXPECT_EQ(OwnChildren().size(), 1u);
  simulator.reset();
  // Stopped and reaped before the release returns.
  EXPECT_TRUE(OwnChildren().empty());
}

// One start that must fail: what to run, with which options, and a text that the reported reason
// must contain.
struct StartFailure {
  const char* name;
  std::string program;
  std::vector<std::string> options;
  std::string message;
};

class SimulatorStart : public ::testing::TestWithParam<StartFailure> {};

TEST_P(SimulatorStart, FailsWithAReason) {
  std::string error;
  // A failed start is told by a null pointer and the text in error, not by an exception.
  EXPECT_EQ(SimulatorProcess::Start(GetParam().program, GetParam().options, error), nullptr);
  EXPECT_THAT(error, ::testing::HasSubstr(GetParam().message));
}

// Covers a program that cannot be run and two that run but exit too early. /bin/false and a
// refused option give the same reason, since either way the child ends without naming a pty.
INSTANTIATE_TEST_SUITE_P(
    Programs, SimulatorStart,
    ::testing::Values(
        StartFailure{"Missing", "/nonexistent/qrv500-sim", {}, "cannot start /nonexistent/qrv500-sim"},
        StartFailure{"EndsAtOnce", "/bin/false", {}, "ended before naming its pty"},
        StartFailure{"RefusesItsOptions", QRV500_SIM_PROGRAM, {"--no-such-option"},
                     "ended before naming its pty"}),
    qrv500::test::CaseName());

}  // namespace
}  // namespace qrv500::sim
