/*
 * Runs ScanChassis against a fake chassis made of callbacks and checks both what is found at each
 * board and how many questions that took. A probe asks whether one model sits at one board: a type
 * mismatch lets the scan try the next model, while an empty slot or a refusal settles the board. A
 * failure of the exchange itself brings one resync and one repeat, and a second failure ends the
 * scan with a ToolError naming the board.
 */
#include "commands/module_scan.h"

#include <gtest/gtest.h>

#include "named_case.h"

#include <map>

#include "commands/tool_error.h"
#include "status_messages.h"

namespace qrv500::cli {
namespace {

// The first three are failures of the exchange and lead to a resync. The last two are answers from
// the chassis, after which the line is still in step.
constexpr int kTimeout = -43;
constexpr int kImproperResponse = -44;
constexpr int kGeneralError = -1;
constexpr int kBoardTypeMismatch = -88;
constexpr int kInvalidDataLength = -89;

using Boards = std::map<int, int>;

// A chassis as the probes see it: the model number at each board, or a fixed status;
// the first `out_of_step` questions to board `late_board` get `late_status`.
class FakeChassis {
 public:
  explicit FakeChassis(std::map<int, int> boards) : boards_(std::move(boards)) {}

  // Counts questions to this board whatever model they ask about; once the count is used up, the
  // board answers from the map again.
  void FailFirstQuestions(int board, int count, int status) {
    late_board_ = board;
    out_of_step_ = count;
    late_status_ = status;
  }

  int Probe(const documents::ModuleIdentity& model, int chassis, int board) {
    ++probes_;
    // Scan passes chassis 6, so this checks that the address reaches every probe unchanged.
    EXPECT_EQ(chassis, 6);
    if (board == late_board_ && out_of_step_ > 0) {
      --out_of_step_;
      return late_status_;
    }
    const auto found = boards_.find(board);
    if (found == boards_.end()) return kNoBoardInSlot;
    // A map value has two meanings: positive is the model in the slot, negative a status given to
    // every question. The sign is tested first, or a status would be compared as a model number
    // and come out as a mismatch.
    if (found->second < 0) return found->second;
    return found->second == model.model_number ? 0 : kBoardTypeMismatch;
  }
  // The callbacks hold a pointer to this object and feed its counters, so it has to outlive the
  // scan; Scan makes them afresh for each call.
  ModuleProbe AsProbe() {
    return [this](const documents::ModuleIdentity& model, int chassis, int board) {
      return Probe(model, chassis, board);
    };
  }
  LineResync AsResync() {
    return [this] { ++resyncs_; };
  }
  std::vector<BoardFinding> Scan(int first, int last) {
    return ScanChassis(6, first, last, AsProbe(), AsResync());
  }
  int Probes() const { return probes_; }
  int Resyncs() const { return resyncs_; }

 private:
  std::map<int, int> boards_;
  int late_board_ = -1;
  int out_of_step_ = 0;
  int late_status_ = 0;
  int probes_ = 0;
  int resyncs_ = 0;
};

// 0 stands for no model found, which lets the tests compare against a plain table of numbers.
int ModelAt(const BoardFinding& finding) { return finding.model ? finding.model->model_number : 0; }

TEST(CliModuleScan, FindsEachModelAndTheEmptySlots) {
  FakeChassis chassis(Boards{{0, 521}, {1, 529}, {3, 534}, {4, 531}});
  const auto findings = chassis.Scan(0, 5);
  ASSERT_EQ(findings.size(), 6u);
  // Boards 2 and 5 are missing from the map, so their entries are 0, and the loop then expects the
  // empty-slot status in place of 0.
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
  chassis.Scan(10, 19);
  // Boards 10 to 19 make ten slots and ten questions: an empty slot is not asked again for the
  // other models.
  EXPECT_EQ(chassis.Probes(), 10);
}

TEST(CliModuleScan, StopsAskingABoardOnceItAnswers) {
  FakeChassis chassis(Boards{{2, 521}});
  chassis.Scan(2, 2);
  // The one question suffices because 521 is the first model asked about.
  EXPECT_EQ(chassis.Probes(), 1);
}

TEST(CliModuleScan, OtherRefusalIsReportedAndTheScanGoesOn) {
  FakeChassis chassis(Boards{{0, kInvalidDataLength}, {1, 533}});
  const auto findings = chassis.Scan(0, 1);
  ASSERT_EQ(findings.size(), 2u);
  // A refused board keeps its row, with no model and the refusal as its status, and the scan still
  // identifies board 1.
  EXPECT_EQ(findings[0].model, nullptr);
  EXPECT_EQ(findings[0].status, kInvalidDataLength);
  EXPECT_EQ(ModelAt(findings[1]), 533);
}

struct OutOfStepCase {
  const char* name;
  int status;  // what the first questions to board 1 get
  // 1 lets the repeat after the resync succeed; 2 makes the repeat fail as well.
  int failures;
  bool identified;  // the scan ends with board 1 found
};

class CliModuleScanOutOfStep : public ::testing::TestWithParam<OutOfStepCase> {};

// A late answer that lands in the next question must not shift every later row.
TEST_P(CliModuleScanOutOfStep, AsksOnceMoreAfterResyncElseStopsNamingTheBoard) {
  const OutOfStepCase& test = GetParam();
  FakeChassis chassis(Boards{{0, 521}, {1, 521}, {2, 531}});
  chassis.FailFirstQuestions(1, test.failures, test.status);
  if (test.identified) {
    const auto findings = chassis.Scan(0, 2);
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(ModelAt(findings[1]), 521);
    EXPECT_EQ(findings[1].status, 0);
    // Board 2 holds a model different from its neighbours, so a row shifted by a late answer would
    // show here.
    EXPECT_EQ(ModelAt(findings[2]), 531);
    EXPECT_EQ(chassis.Resyncs(), 1);
    return;
  }
  // Caught by hand so that both the exit status and the message can be checked; FAIL ends the test
  // if nothing is thrown.
  try {
    chassis.Scan(0, 2);
    FAIL() << "no failure";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.Status(), ExitStatus::kOperationFailed);
    EXPECT_EQ(std::string(error.what()), "board 1: " + documents::StatusText(test.status));
  }
  // The second failure brings no further resync, since the scan stops there.
  EXPECT_EQ(chassis.Resyncs(), 1);
  EXPECT_EQ(chassis.Probes(), 3) << "board 0 once, board 1 twice, nothing after";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliModuleScanOutOfStep,
    ::testing::Values(OutOfStepCase{"TimeoutOnce", kTimeout, 1, true},
                      OutOfStepCase{"ImproperOnce", kImproperResponse, 1, true},
                      OutOfStepCase{"PortErrorOnce", kGeneralError, 1, true},
                      OutOfStepCase{"TimeoutTwice", kTimeout, 2, false},
                      OutOfStepCase{"ImproperTwice", kImproperResponse, 2, false}),
    qrv500::test::CaseName());

TEST(CliModuleScan, ChassisThatDoesNotAnswerEndsTheScan) {
  // Here board 1 times out on every question, through the map. Board 0 takes one question and
  // board 1 two, which makes three, and board 2 is not asked.
  FakeChassis chassis(Boards{{0, 521}, {1, kTimeout}, {2, 531}});
  try {
    chassis.Scan(0, 2);
    FAIL() << "no failure";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.Status(), ExitStatus::kOperationFailed);
    EXPECT_STREQ(error.what(), "board 1: QRV-500 COMMUNICATION ERROR: Timeout");
  }
  EXPECT_EQ(chassis.Probes(), 3) << "nothing is asked after the second time-out";
}

TEST(CliModuleScan, ChassisAnswersNeedNoResync) {
  FakeChassis chassis(Boards{{0, kInvalidDataLength}, {1, 534}});
  // Covers a refusal, a module found after mismatches and two empty slots; all of these are
  // answers, so none may cause a resync.
  chassis.Scan(0, 3);
  EXPECT_EQ(chassis.Resyncs(), 0);
}

}  // namespace
}  // namespace qrv500::cli
