/*
 * Runs ScanChassis against a fake chassis instead of a real line. The scan asks through a probe
 * function whether a given model sits at a board, and the fake answers from a map while counting
 * the questions. The tests check the findings, and also the counts, since each question costs time
 * on a real bus. An empty slot or a refusal is a finding; a time-out ends the scan with a
 * ToolError.
 */
#include "module_scan.h"

#include <gtest/gtest.h>

#include <map>

#include "tool_error.h"

namespace qrv500::cli {
namespace {

constexpr int kTimeout = -43;
constexpr int kBoardTypeMismatch = -88;
constexpr int kInvalidDataLength = -89;

using Boards = std::map<int, int>;

// A chassis as the probes see it: the model number at each board, or a fixed status.
class FakeChassis {
 public:
  // A positive value is the model at that board, a negative one the status it returns to each
  // question; a board not in the map is an empty slot.
  explicit FakeChassis(std::map<int, int> boards) : boards_(std::move(boards)) {}

  // Counts first, so refused questions count too. With 529 at a board, asking for 521 gives the
  // mismatch and asking for 529 gives 0.
  int Probe(const documents::ModuleIdentity& model, int chassis, int board) {
    ++probes_;
    EXPECT_EQ(chassis, 6);
    const auto found = boards_.find(board);
    if (found == boards_.end()) return kNoBoardInSlot;
    if (found->second < 0) return found->second;
    return found->second == model.model_number ? 0 : kBoardTypeMismatch;
  }
  // The lambda holds a pointer to this object so that the count is kept here; the fake must
  // outlive the probe.
  ModuleProbe AsProbe() {
    return [this](const documents::ModuleIdentity& model, int chassis, int board) {
      return Probe(model, chassis, board);
    };
  }
  int Probes() const { return probes_; }

 private:
  std::map<int, int> boards_;
  int probes_ = 0;
};

int ModelAt(const BoardFinding& finding) { return finding.model ? finding.model->model_number : 0; }

TEST(CliModuleScan, FindsEachModelAndTheEmptySlots) {
  FakeChassis chassis(Boards{{0, 521}, {1, 529}, {3, 534}, {4, 531}});
  const auto findings = ScanChassis(6, 0, 5, chassis.AsProbe());
  ASSERT_EQ(findings.size(), 6u);
  // 0 stands for an empty slot, matching what ModelAt returns for a finding without a model.
  const int expected[] = {521, 529, 0, 534, 531, 0};
  for (std::size_t board = 0; board < findings.size(); ++board) {
    SCOPED_TRACE(board);
    EXPECT_EQ(findings[board].board_number, static_cast<int>(board));
    EXPECT_EQ(ModelAt(findings[board]), expected[board]);
    EXPECT_EQ(findings[board].status, expected[board] ? 0 : kNoBoardInSlot);
  }
}

TEST(CliModuleScan, AnEmptySlotTakesOneQuestion) {
  FakeChassis chassis(Boards{});
  ScanChassis(6, 10, 19, chassis.AsProbe());
  // Boards 10 to 19 inclusive are ten slots, so one question each: kNoBoardInSlot must stop the
  // other models from being tried.
  EXPECT_EQ(chassis.Probes(), 10);
}

TEST(CliModuleScan, StopsAskingABoardOnceItAnswers) {
  FakeChassis chassis(Boards{{2, 521}});
  ScanChassis(6, 2, 2, chassis.AsProbe());
  // A count of 1 also requires 521 to be the first model asked for; another order would add
  // mismatches before the match.
  EXPECT_EQ(chassis.Probes(), 1);
}

TEST(CliModuleScan, OtherRefusalIsReportedAndTheScanGoesOn) {
  FakeChassis chassis(Boards{{0, kInvalidDataLength}, {1, 533}});
  const auto findings = ScanChassis(6, 0, 1, chassis.AsProbe());
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].model, nullptr);
  EXPECT_EQ(findings[0].status, kInvalidDataLength);
  EXPECT_EQ(ModelAt(findings[1]), 533);
}

TEST(CliModuleScan, ChassisThatDoesNotAnswerEndsTheScan) {
  FakeChassis chassis(Boards{{0, 521}, {1, kTimeout}, {2, 531}});
  // Caught by hand rather than with EXPECT_THROW, to check both the exit status and the message.
  try {
    ScanChassis(6, 0, 2, chassis.AsProbe());
    FAIL() << "no failure";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.Status(), ExitStatus::kOperationFailed);
    EXPECT_STREQ(error.what(), "QRV-500 COMMUNICATION ERROR: Timeout");
  }
  // One question finds the 521 at board 0 and one meets the time-out at board 1; board 2 is not
  // reached.
  EXPECT_EQ(chassis.Probes(), 2) << "nothing is asked after the time-out";
}

}  // namespace
}  // namespace qrv500::cli
