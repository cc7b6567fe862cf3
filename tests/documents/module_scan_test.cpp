/*
 * Runs ScanChassis on an in-memory chassis and checks what it finds, how many questions it asks
 * and when it stops. Each test fills a FakeChassis, may arrange failures, then scans; the scan
 * calls back into the fake for its probes and resyncs, which the fake counts. The rule behind the
 * cases is that an answer from the chassis, even a refusal, leaves the line in step, while a lost
 * or garbled one calls for a resync.
 */
#include "chassis/module_scan.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "named_case.h"

namespace qrv500::documents {
namespace {

using qrv500::test::operator<<;

// The first three mean that the line has lost step and lead to a resync. kNotSetUp serves as the
// status of a resync that fails, and kInvalidDataLength as a refusal given by the chassis itself.
constexpr int kTimeout = -43;
constexpr int kImproperResponse = -44;
constexpr int kGeneralError = -1;
constexpr int kNotSetUp = -24;
constexpr int kInvalidDataLength = -89;

using Boards = std::map<int, int>;

// A chassis as the probes see it: the model number at each board, or a fixed status;
// the first `out_of_step` questions to board `late_board` get `late_status`.
class FakeChassis {
 public:
  explicit FakeChassis(std::map<int, int> boards) : boards_(std::move(boards)) {}

  // These failures run out, so a board can fail and then be identified; a negative status stored
  // in the map fails every question instead.
  void FailFirstQuestions(int board, int count, int status) {
    late_board_ = board;
    out_of_step_ = count;
    late_status_ = status;
  }
  void FailResyncWith(int status) { resync_status_ = status; }

  int Probe(const ModuleIdentity& model, int chassis, int board) {
    // Counted before anything can return, so a question that fails or meets an empty slot is in
    // the total too.
    ++probes_;
    EXPECT_EQ(chassis, 6);
    // Checked ahead of the map so that the board's own entry shows again once the count is used
    // up. With one time-out set for board 1, its first question gives -43 and the next one goes to
    // the map.
    if (board == late_board_ && out_of_step_ > 0) {
      --out_of_step_;
      return late_status_;
    }
    const auto found = boards_.find(board);
    if (found == boards_.end()) return kNoBoardInSlot;
    // Model numbers are positive, so a negative entry is a status, handed back whichever model was
    // asked about.
    if (found->second < 0) return found->second;
    return found->second == model.model_number ? 0 : kBoardTypeMismatch;
  }
  ChassisScan Scan(int first, int last, const ScanWatch& watch = {}) {
    return ScanChassis(
        6, first, last,
        [this](const ModuleIdentity& model, int chassis, int board) {
          return Probe(model, chassis, board);
        },
        [this] {
          ++resyncs_;
          return resync_status_;
        },
        watch);
  }
  int Probes() const { return probes_; }
  int Resyncs() const { return resyncs_; }

 private:
  std::map<int, int> boards_;
  // -1 matches no board that the tests scan, so nothing fails this way until a test arranges it.
  int late_board_ = -1;
  int out_of_step_ = 0;
  int late_status_ = 0;
  int resync_status_ = 0;
  int probes_ = 0;
  int resyncs_ = 0;
};

// 0 for no model lets a test compare empty and filled slots with one array of ints.
int ModelAt(const BoardFinding& finding) { return finding.model ? finding.model->model_number : 0; }

TEST(ModuleScan, FindsEachModelAndTheEmptySlots) {
  FakeChassis chassis(Boards{{0, 521}, {1, 529}, {3, 534}, {4, 531}});
  const auto scan = chassis.Scan(0, 5);
  EXPECT_EQ(scan.failure, 0);
  EXPECT_FALSE(scan.cancelled);
  ASSERT_EQ(scan.findings.size(), 6u);
  const int expected[] = {521, 529, 0, 534, 531, 0};
  for (std::size_t board = 0; board < scan.findings.size(); ++board) {
    SCOPED_TRACE(board);
    EXPECT_EQ(scan.findings[board].chassis_address, 6);
    EXPECT_EQ(scan.findings[board].board_number, static_cast<int>(board));
    EXPECT_EQ(ModelAt(scan.findings[board]), expected[board]);
    EXPECT_EQ(scan.findings[board].status, expected[board] ? 0 : kNoBoardInSlot);
  }
}

TEST(ModuleScan, AnEmptySlotTakesOneQuestion) {
  FakeChassis chassis(Boards{});
  chassis.Scan(10, 19);
  // Ten slots, ten probes: kNoBoardInSlot ends the questions to a slot, whereas kBoardTypeMismatch
  // makes the scan try another model.
  EXPECT_EQ(chassis.Probes(), 10);
}

TEST(ModuleScan, StopsAskingABoardOnceItAnswers) {
  FakeChassis chassis(Boards{{2, 521}});
  chassis.Scan(2, 2);
  EXPECT_EQ(chassis.Probes(), 1);
}

TEST(ModuleScan, OtherRefusalIsReportedAndTheScanGoesOn) {
  FakeChassis chassis(Boards{{0, kInvalidDataLength}, {1, 533}});
  const auto scan = chassis.Scan(0, 1);
  ASSERT_EQ(scan.findings.size(), 2u);
  EXPECT_EQ(scan.findings[0].model, nullptr);
  EXPECT_EQ(scan.findings[0].status, kInvalidDataLength);
  EXPECT_EQ(ModelAt(scan.findings[1]), 533);
}

struct OutOfStepCase {
  const char* name;
  int status;  // what the first questions to board 1 get
  int failures;
  bool identified;  // the scan ends with board 1 found
};

class ModuleScanOutOfStep : public ::testing::TestWithParam<OutOfStepCase> {};

// A late answer that lands in the next question must not shift every later row.
TEST_P(ModuleScanOutOfStep, AsksOnceMoreAfterResyncElseStopsAtTheBoard) {
  const OutOfStepCase& test = GetParam();
  FakeChassis chassis(Boards{{0, 521}, {1, 521}, {2, 531}});
  chassis.FailFirstQuestions(1, test.failures, test.status);
  const auto scan = chassis.Scan(0, 2);
  // One resync in both outcomes: a second failure at the same board ends the scan rather than
  // starting another round.
  EXPECT_EQ(chassis.Resyncs(), 1);
  if (test.identified) {
    EXPECT_EQ(scan.failure, 0);
    ASSERT_EQ(scan.findings.size(), 3u);
    EXPECT_EQ(ModelAt(scan.findings[1]), 521);
    EXPECT_EQ(scan.findings[1].status, 0);
    EXPECT_EQ(ModelAt(scan.findings[2]), 531);
    return;
  }
  EXPECT_EQ(scan.failure, test.status);
  EXPECT_EQ(scan.failed_board, 1);
  ASSERT_EQ(scan.findings.size(), 2u) << "nothing after the failure";
  EXPECT_EQ(ModelAt(scan.findings[0]), 521);
  EXPECT_EQ(scan.findings[1].model, nullptr);
  EXPECT_EQ(scan.findings[1].status, test.status);
  EXPECT_EQ(chassis.Probes(), 3) << "board 0 once, board 1 twice, nothing after";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleScanOutOfStep,
    ::testing::Values(OutOfStepCase{"TimeoutOnce", kTimeout, 1, true},
                      OutOfStepCase{"ImproperOnce", kImproperResponse, 1, true},
                      OutOfStepCase{"PortErrorOnce", kGeneralError, 1, true},
                      OutOfStepCase{"TimeoutTwice", kTimeout, 2, false},
                      OutOfStepCase{"ImproperTwice", kImproperResponse, 2, false}),
    qrv500::test::CaseName());

TEST(ModuleScan, ChassisThatDoesNotAnswerEndsTheScan) {
  // The time-out sits in the map, so it never clears: board 0 takes one question, board 1 two and
  // board 2 none.
  FakeChassis chassis(Boards{{0, 521}, {1, kTimeout}, {2, 531}});
  const auto scan = chassis.Scan(0, 2);
  EXPECT_EQ(scan.failure, kTimeout);
  EXPECT_EQ(scan.failed_board, 1);
  EXPECT_EQ(chassis.Probes(), 3) << "nothing is asked after the second time-out";
}

TEST(ModuleScan, AResyncThatCannotReopenTheLineEndsTheScanWithItsStatus) {
  FakeChassis chassis(Boards{{0, 521}, {1, 531}});
  chassis.FailFirstQuestions(0, 1, kTimeout);
  chassis.FailResyncWith(kNotSetUp);
  const auto scan = chassis.Scan(0, 1);
  // The resync's own status replaces the time-out that led to it, both as the scan's failure and
  // in the board's finding.
  EXPECT_EQ(scan.failure, kNotSetUp);
  EXPECT_EQ(scan.failed_board, 0);
  ASSERT_EQ(scan.findings.size(), 1u);
  EXPECT_EQ(scan.findings[0].status, kNotSetUp);
  EXPECT_EQ(chassis.Probes(), 1) << "nothing is asked on a line that is not open";
}

TEST(ModuleScan, PastFailuresGoesOnWithTheNextBoardAndKeepsTheFirstFailure) {
  FakeChassis chassis(Boards{{0, kTimeout}, {1, 531}, {2, kImproperResponse}, {3, 534}});
  std::vector<int> found;
  ScanWatch watch;
  watch.found = [&found](const BoardFinding& finding) { found.push_back(finding.status); };
  watch.past_failures = true;
  const auto scan = chassis.Scan(0, 3, watch);
  EXPECT_EQ(scan.failure, kTimeout);
  EXPECT_EQ(scan.failed_board, 0);
  ASSERT_EQ(scan.findings.size(), 4u);
  EXPECT_EQ(ModelAt(scan.findings[1]), 531);
  EXPECT_EQ(ModelAt(scan.findings[3]), 534);
  // The found callback hears of failed boards too, in board order; 0 marks an identified one.
  EXPECT_EQ(found, (std::vector<int>{kTimeout, 0, kImproperResponse, 0}));
  // Boards 0 and 2 cost one resync each, boards 1 and 3 none.
  EXPECT_EQ(chassis.Resyncs(), 2);
}

TEST(ModuleScan, ChassisAnswersNeedNoResync) {
  FakeChassis chassis(Boards{{0, kInvalidDataLength}, {1, 534}});
  chassis.Scan(0, 3);
  EXPECT_EQ(chassis.Resyncs(), 0);
}

// Error number 0 is the edge of the chassis's answers: taken for a lost line, it would
// end the scan or make it ask again on a line that is in step.
TEST(ModuleScan, EveryErrorNumberIsAnAnswer) {
  for (const int error_number : {0, 1, 39, 255}) {
    SCOPED_TRACE(error_number);
    // The status is -54 less the error number, so 0 gives -54 and 255 gives -309. Each is negative
    // and so passes through the fake's map as a status, not a model.
    const int refusal = QRV500_STATUS_CHASSIS_ERROR(error_number);
    FakeChassis chassis(Boards{{0, refusal}, {1, 531}});
    const auto scan = chassis.Scan(0, 1);
    EXPECT_EQ(scan.failure, 0);
    EXPECT_EQ(chassis.Resyncs(), 0);
    ASSERT_EQ(scan.findings.size(), 2u);
    EXPECT_EQ(scan.findings[0].status, refusal);
    EXPECT_EQ(ModelAt(scan.findings[1]), 531);
  }
}

TEST(ModuleScan, TellsEachBoardBeforeAskingIt) {
  FakeChassis chassis(Boards{{3, 521}});
  std::vector<std::string> told;
  ScanWatch watch;
  watch.asking = [&](int chassis_address, int board) {
    // The probe count is read at the moment of the call, which is what proves that the callback
    // comes before the board's first question.
    told.push_back(std::to_string(chassis_address) + ":" + std::to_string(board) + " after " +
                   std::to_string(chassis.Probes()));
  };
  chassis.Scan(2, 4, watch);
  // Board 2 is empty (one question), board 3 answers as the first filter model.
  EXPECT_EQ(told, (std::vector<std::string>{"6:2 after 0", "6:3 after 1", "6:4 after 2"}));
}

struct CancelCase {
  const char* name;
  int cancel_after;  // boards asked before the cancel
};

class ModuleScanCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(ModuleScanCancel, StopsBeforeTheNextBoardKeepingWhatWasFound) {
  const CancelCase& test = GetParam();
  FakeChassis chassis(Boards{{0, 521}, {1, 531}, {2, 534}});
  int asked = 0;
  ScanWatch watch;
  watch.asking = [&](int, int) { ++asked; };
  // The count goes up only when a board is about to be asked. With cancel_after 1, board 0 raises
  // it to 1, the check before board 1 stops the scan, and one finding remains.
  watch.cancelled = [&] { return asked == test.cancel_after; };
  const auto scan = chassis.Scan(0, 2, watch);
  EXPECT_TRUE(scan.cancelled);
  EXPECT_EQ(scan.failure, 0);
  ASSERT_EQ(scan.findings.size(), static_cast<std::size_t>(test.cancel_after));
  for (std::size_t board = 0; board < scan.findings.size(); ++board)
    EXPECT_EQ(scan.findings[board].board_number, static_cast<int>(board));
  EXPECT_EQ(asked, test.cancel_after) << "no board is asked after the cancel";
}

INSTANTIATE_TEST_SUITE_P(Cases, ModuleScanCancel,
                         ::testing::Values(CancelCase{"BeforeTheFirstBoard", 0},
                                           CancelCase{"HalfWay", 1},
                                           CancelCase{"BeforeTheLastBoard", 2}),
                         qrv500::test::CaseName());

}  // namespace
}  // namespace qrv500::documents
