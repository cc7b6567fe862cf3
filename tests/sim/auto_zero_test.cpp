// Automatic zero: 64 starts a channel, 65 reports (in progress, result), 66 resets.
#include <gtest/gtest.h>

#include <vector>

#include "qrv500sim/module.h"
#include "test_frames.h"

namespace qrv500::test {
namespace {

class SimAutoZero : public testing::Test {
 protected:
  sim::Module module_{*sim::FindModel(531)};

  // 192 is 64 + 128. The module gives this answer even to a start that it ignores, so the answer
  // does not prove that a calibration runs.
  void Start(std::uint8_t channel, std::uint8_t flag = 0x01) {
    ASSERT_EQ(module_.Handle(64, Bytes{channel, flag}).command, 192);
  }
  // Polling is what moves a calibration forward, so each call can change the module's state.
  Bytes Status() {
    const sim::Reply reply = module_.Handle(65, {});
    EXPECT_EQ(reply.command, 193);
    return reply.data;
  }
};

TEST_F(SimAutoZero, FinishesAtTheFirstPollWithResultZeroByDefault) {
  EXPECT_EQ(Status(), (Bytes{0, 0}));
  Start(2);
  EXPECT_EQ(module_.AutoZeroRunning(), 2);
  // These are the same bytes as before the start; only AutoZeroRunning shows that this poll ended
  // the calibration.
  EXPECT_EQ(Status(), (Bytes{0, 0}));
  EXPECT_EQ(module_.AutoZeroRunning(), std::nullopt);
  EXPECT_EQ(module_.AutoZeroStarts(), std::vector<int>{2});
}

TEST_F(SimAutoZero, ReportsInProgressForTheConfiguredPollsThenTheChannelsResult) {
  // Two polls report 1, and the third brings result 3.
  module_.SetAutoZero(1, {.busy_polls = 2, .result = 3});
  module_.SetAutoZero(3, {.busy_polls = 0, .result = 4});
  Start(1);
  EXPECT_EQ(Status(), (Bytes{1, 0}));
  EXPECT_EQ(Status(), (Bytes{1, 0}));
  EXPECT_EQ(Status(), (Bytes{0, 3}));
  EXPECT_EQ(Status(), (Bytes{0, 3}));  // the finished result stays
  Start(3);
  EXPECT_EQ(Status(), (Bytes{0, 4}));
  Start(1);  // a second calibration of a channel is busy again
  EXPECT_EQ(Status(), (Bytes{1, 0}));
  EXPECT_EQ(module_.AutoZeroStarts(), (std::vector<int>{1, 3, 1}));
}

TEST_F(SimAutoZero, ResetStopsACalibrationAndClearsTheResult) {
  module_.SetAutoZero(0, {.busy_polls = 5, .result = 1});
  Start(0);
  EXPECT_EQ(Status(), (Bytes{1, 0}));
  // Four busy polls were still to come, so without the reset the next status would be 1, 0.
  EXPECT_EQ(module_.Handle(66, {}).command, 194);
  EXPECT_EQ(module_.AutoZeroRunning(), std::nullopt);
  EXPECT_EQ(Status(), (Bytes{0, 0}));
  EXPECT_EQ(module_.AutoZeroResets(), 1);
}

TEST_F(SimAutoZero, AStartWithoutItsFlagOrForAChannelAboveThreeStartsNothing) {
  Start(1, 0x00);
  // Channels run from 0 to 3, so 4 is the first one too high.
  Start(4);
  EXPECT_EQ(module_.AutoZeroRunning(), std::nullopt);
  EXPECT_TRUE(module_.AutoZeroStarts().empty());
}

}  // namespace
}  // namespace qrv500::test
