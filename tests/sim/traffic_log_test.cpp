/*
 * Checks the wording of the simulator's traffic log. The fixture gives a sim::Chassis a callback
 * that collects log lines, and the tests hand frames straight to Receive with times of their own
 * choosing, so no terminal or real waiting is involved and the logged times can be compared
 * exactly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qrv500sim/chassis.h"
#include "sim_frames.h"

namespace qrv500::test {
namespace {

using sim::Clock;
using testing::HasSubstr;
using namespace std::chrono_literals;

class SimTrafficLog : public testing::Test {
 protected:
  SimTrafficLog() {
    sim::Options options;
    // At baud 0 an answer is logged at the same time as its request, as the two 1.500000 stamps
    // below expect.
    options.baud = 0;
    chassis_ = sim::Chassis(sim::ParseRack(""), options);
    // t0_ is the zero of the log's time column: a frame received at t0_ + 1500ms is stamped
    // 1.500000.
    chassis_.SetLog([this](const std::string& line) { lines_.push_back(line); }, t0_);
  }

  const Clock::time_point t0_ = Clock::now();
  sim::Chassis chassis_;
  std::vector<std::string> lines_;
};

TEST_F(SimTrafficLog, ShowsEachRequestAndAnswerWithTimeDirectionBytesAndMeaning) {
  const Bytes write = Frame(0, 2, 24, 36, LittleEndian32(0x00020400));
  const Bytes read = Frame(0, 2, 24, 52);
  chassis_.Receive(write, t0_ + 1500ms);
  chassis_.Receive(read, t0_ + 2000ms);
  ASSERT_EQ(lines_.size(), 4u);
  EXPECT_EQ(lines_[0], "   1.500000 PC>CH " + Hex(write) + " | 0:2 531 write gain register 0x00020400");
  EXPECT_EQ(lines_[1], "   1.500000 CH>PC " + Hex(Answer(write)) + " | 0:2 531 gain register written");
  EXPECT_THAT(lines_[2], HasSubstr("PC>CH " + Hex(read) + " | 0:2 531 read gain register"));
  EXPECT_THAT(lines_[3], HasSubstr("| 0:2 531 gain register = 0x00020400"));
}

TEST_F(SimTrafficLog, NamesErrorAnswersAndDroppedFrames) {
  chassis_.Receive(Frame(0, 7, 12, 48), t0_);
  Bytes bad = Frame(0, 2, 24, 52);
  // Flips one bit in the last CRC byte and leaves the length alone, so the frame is still complete
  // and fails on its CRC only.
  bad.back() ^= 0x01;
  chassis_.Receive(bad, t0_ + 1ms);
  chassis_.Receive(Frame(0, 0, 24, 48), t0_ + 2ms);  // a 521 there, asked as a 531
  // Two lines each for the first and third frames, but one for the bad frame, which gets no
  // answer.
  ASSERT_EQ(lines_.size(), 5u);
  EXPECT_THAT(lines_[1], HasSubstr("0:7 type 12 (empty) error 33 (no board in that slot)"));
  EXPECT_THAT(lines_[2], HasSubstr(Hex(bad) + " | dropped: bad CRC"));
  EXPECT_THAT(lines_[3], HasSubstr("| 0:0 521 (frame says type 24) read Fc register"));
  EXPECT_THAT(lines_[4], HasSubstr("| 0:0 521 (frame says type 24) error 34 (board type mismatch)"));
}

TEST_F(SimTrafficLog, MarksInjectedFaults) {
  // With every frame dropped, the request is logged with its mark and no answer line follows.
  chassis_.SetFaults({.drop_every = 1});
  chassis_.Receive(Frame(0, 0, 4, 31, {5}), t0_);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_THAT(lines_[0], HasSubstr("0:0 540 write diagnostic mode 0x05 [lost]"));
}

}  // namespace
}  // namespace qrv500::test
