// The quiet wait on a fake line and a fake clock: frames arrive at set times, and every
// poll that finds none lets 10 ms pass, as the link's poll does.
#include "chassis/line_resync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "chassis/module_scan.h"
#include "named_case.h"

namespace qrv500::documents {
namespace {

using qrv500::test::operator<<;

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds kPollWait{10};
constexpr milliseconds kAnswerWait{1000};
constexpr int kTimeout = -43;
constexpr int kLineFailed = -1;

Clock::time_point fake_now;

Clock::time_point FakeNow() { return fake_now; }

struct Frame {
  milliseconds at;  // since the start of the test
  int status;       // what the frame answers when it is taken for an answer
};

class FakeLine {
 public:
  explicit FakeLine(Clock::time_point start) : start_(start) {}

  void Arrive(milliseconds at, int status) {
    auto place = frames_.begin();
    while (place != frames_.end() && place->at <= at) ++place;
    frames_.insert(place, {at, status});
  }
  void FailAt(milliseconds at) { fails_at_ = at; }
  milliseconds Now() const { return std::chrono::duration_cast<milliseconds>(fake_now - start_); }

  // 1 with the earliest frame that has arrived, else 0 after kPollWait.
  int Poll() {
    if (fails_at_ && Now() >= *fails_at_) return kLineFailed;
    if (!frames_.empty() && frames_.front().at <= Now()) {
      last_status_ = frames_.front().status;
      frames_.pop_front();
      return 1;
    }
    fake_now += kPollWait;
    return 0;
  }
  int LastStatus() const { return last_status_; }

 private:
  Clock::time_point start_;
  std::deque<Frame> frames_;
  std::optional<milliseconds> fails_at_;
  int last_status_ = 0;
};

class QuietWaitTest : public ::testing::Test {
 protected:
  void SetUp() override { QuietWaitClock() = &FakeNow; }
  void TearDown() override { QuietWaitClock() = real_clock_; }

  FakeLine line_{fake_now};

 private:
  QuietClock real_clock_ = QuietWaitClock();
};

struct QuietCase {
  const char* name;
  std::vector<int> frames_ms;  // into the wait
  int fails_at_ms;             // -1: never
  int ends_at_ms;
};

class QuietWait : public QuietWaitTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietWait, LastsUntilTheQuietTimeAfterTheLastFrame) {
  const QuietCase& test = GetParam();
  for (const int at : test.frames_ms) line_.Arrive(milliseconds(at), 0);
  if (test.fails_at_ms >= 0) line_.FailAt(milliseconds(test.fails_at_ms));
  WaitForQuietLine([this] { return line_.Poll(); });
  EXPECT_GE(line_.Now(), milliseconds(test.ends_at_ms));
  EXPECT_LE(line_.Now(), milliseconds(test.ends_at_ms) + kPollWait);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuietWait,
    ::testing::Values(QuietCase{"QuietLine", {}, -1, 2000},
                      QuietCase{"FrameAtOnce", {0}, -1, 2000},
                      QuietCase{"OneLateFrame", {1500}, -1, 3500},
                      QuietCase{"FramesAtOneAndAHalfAndThreeSeconds", {1500, 3000}, -1, 5000},
                      QuietCase{"FrameJustAfterTheWindow", {2100}, -1, 2000},
                      QuietCase{"LineThatFailsStopsTheWait", {1500}, 500, 500}),
    qrv500::test::CaseName());

// A chassis on the fake line that answers every question after kAnswerDelay, except the
// first question to board 1: that answer is lost, and two late frames come 1.5 s and 3 s
// into the quiet wait that follows the time-out.
class SlowChassisOnFakeLine {
 public:
  static constexpr milliseconds kAnswerDelay{150};

  SlowChassisOnFakeLine(FakeLine& line, std::map<int, int> boards)
      : line_(line), boards_(std::move(boards)) {}

  int Probe(const ModuleIdentity& model, int, int board) {
    const milliseconds asked = line_.Now();
    if (board == 1 && !lost_one_) {
      lost_one_ = true;
      const milliseconds wait_starts = asked + kAnswerWait;
      line_.Arrive(wait_starts + milliseconds(1500), 0);
      line_.Arrive(wait_starts + milliseconds(3000), 0);
    } else {
      line_.Arrive(asked + kAnswerDelay, StatusFor(model, board));
    }
    while (line_.Now() - asked <= kAnswerWait)
      if (line_.Poll() == 1) return line_.LastStatus();
    return kTimeout;
  }

 private:
  int StatusFor(const ModuleIdentity& model, int board) const {
    const auto found = boards_.find(board);
    if (found == boards_.end()) return kNoBoardInSlot;
    return found->second == model.model_number ? 0 : kBoardTypeMismatch;
  }

  FakeLine& line_;
  std::map<int, int> boards_;
  bool lost_one_ = false;
};

// A stale frame left on the line would be taken for a later board's answer: an empty
// slot would read as a module.
TEST_F(QuietWaitTest, EveryBoardAfterAResyncGetsItsOwnAnswer) {
  const std::map<int, int> boards{{0, 521}, {1, 521}};
  SlowChassisOnFakeLine chassis(line_, boards);
  int resyncs = 0;
  const auto scan = ScanChassis(
      0, 0, kHighestBoardNumber,
      [&chassis](const ModuleIdentity& model, int chassis_address, int board) {
        return chassis.Probe(model, chassis_address, board);
      },
      [&] {
        ++resyncs;
        WaitForQuietLine([this] { return line_.Poll(); });
        return 0;
      });
  EXPECT_EQ(resyncs, 1);
  ASSERT_EQ(scan.failure, 0);
  ASSERT_EQ(scan.findings.size(), static_cast<std::size_t>(kHighestBoardNumber + 1));
  for (const auto& finding : scan.findings) {
    SCOPED_TRACE(finding.board_number);
    const auto found = boards.find(finding.board_number);
    EXPECT_EQ(finding.model ? finding.model->model_number : 0,
              found == boards.end() ? 0 : found->second);
  }
}

}  // namespace
}  // namespace qrv500::documents
