// The chassis as a byte-stream machine: bytes in with their time, answer writes out
// when due, paced like an 8N1 line.
#include <gtest/gtest.h>

#include "qrv500sim/chassis.h"
#include "sim_frames.h"

namespace qrv500::test {
namespace {

using sim::Clock;
using namespace std::chrono_literals;

// Baud 0 turns pacing off: the tests that pass it expect the whole answer to be due at once, at
// the time of the request's last byte plus the latency.
sim::Options Paced(unsigned baud, std::chrono::milliseconds latency = 0ms) {
  sim::Options options;
  options.baud = baud;
  options.latency = latency;
  return options;
}

// Drops the times and the cuts between writes, so an answer compares equal whether it left whole
// or, as on a paced line, one byte per write.
Bytes Joined(const std::vector<sim::Transmission>& writes) {
  Bytes all;
  for (const auto& write : writes) all.insert(all.end(), write.bytes.begin(), write.bytes.end());
  return all;
}

class SimChassisStream : public testing::Test {
 protected:
  const Clock::time_point t0_ = Clock::now();
  const Bytes gain_write_ = Frame(0, 2, 24, 36, LittleEndian32(0x00020400));
  // Has to stay declared after gain_write_, because members are initialised in the order of their
  // declaration.
  const Bytes gain_answer_ = Answer(gain_write_);

  // The latest possible time makes all queued writes due, and each still carries its own time in
  // `when`, so a test can check pacing without waiting.
  static std::vector<sim::Transmission> Everything(sim::Chassis& chassis) {
    return chassis.TakeDue(Clock::time_point::max());
  }
};

TEST_F(SimChassisStream, AnswersEveryGoodRequestWithOneFrame) {
  sim::Chassis chassis(sim::ParseRack(""), Paced(0));
  const Bytes read = Frame(0, 2, 24, 52);
  Bytes both = gain_write_;
  both.insert(both.end(), read.begin(), read.end());
  chassis.Receive(both, t0_);
  Bytes expected = gain_answer_;
  // The read returns the word that the write just before it stored, so this also shows that the
  // two requests are handled in order.
  const Bytes read_answer = Answer(read, LittleEndian32(0x00020400));
  expected.insert(expected.end(), read_answer.begin(), read_answer.end());
  EXPECT_EQ(Joined(chassis.TakeDue(t0_)), expected);
  EXPECT_EQ(chassis.RequestCount(), 2u);
  EXPECT_FALSE(chassis.NextDue().has_value());
}

TEST_F(SimChassisStream, TakesAFrameFedOneByteAtATime) {
  sim::Chassis chassis(sim::ParseRack(""), Paced(0));
  for (std::size_t i = 0; i < gain_write_.size(); ++i)
    chassis.Receive(std::span(&gain_write_[i], 1), t0_ + i * 1ms);
  EXPECT_EQ(Joined(Everything(chassis)), gain_answer_);
}

TEST_F(SimChassisStream, SurvivesGarbageTruncatedAndStalledFramesAndAnswersTheNextRequest) {
  sim::Chassis chassis(sim::ParseRack(""), Paced(0));
  Bytes garbage(300, 0x5A);
  garbage[17] = 155;  // opens a frame that the garbage does not complete
  // Sixth byte of the frame opened at index 17, which is its data length: 6 + 200 + 2 = 208 bytes,
  // up to index 224, where the two CRC bytes are 0x5A like the rest.
  garbage[22] = 200;
  chassis.Receive(garbage, t0_);
  chassis.Receive(Bytes(gain_write_.begin(), gain_write_.begin() + 7), t0_ + 100ms);
  Bytes bad_crc = Frame(0, 2, 24, 52);
  // Changes the first of the two CRC bytes, so the header and length stay good and the check alone
  // fails.
  bad_crc[bad_crc.size() - 2] ^= 0xFF;
  chassis.Receive(bad_crc, t0_ + 200ms);
  EXPECT_TRUE(Everything(chassis).empty());
  chassis.Receive(gain_write_, t0_ + 300ms);
  EXPECT_EQ(Joined(Everything(chassis)), gain_answer_);
}

TEST_F(SimChassisStream, ARequestArrivesWhenItsLastByteWouldHaveAtTheBaudRate) {
  sim::Chassis chassis(sim::ParseRack(""), Paced(9600));
  const Clock::duration character = sim::CharacterTime(9600);
  chassis.Receive(gain_write_, t0_);  // 12 bytes: the last has arrived 12 characters on
  const Clock::time_point last_in = t0_ + 12 * character;
  EXPECT_TRUE(chassis.TakeDue(last_in).empty());
  const auto writes = Everything(chassis);
  ASSERT_EQ(writes.size(), gain_answer_.size());
  for (std::size_t i = 0; i < writes.size(); ++i) {
    SCOPED_TRACE(i);
    // The first answer byte needs a character time of its own, so it is due at 13 characters after
    // t0_, not at 12, and byte i at 13 + i.
    EXPECT_EQ(writes[i].when, last_in + static_cast<long long>(i + 1) * character);
    EXPECT_EQ(writes[i].bytes, Bytes{gain_answer_[i]});
  }
}

// Where a request's bytes are read in two pieces, its last byte has arrived ten bit
// times after the later of the second read and the end of the first piece.
TEST_F(SimChassisStream, EachByteTakesItsCharacterTimeFromTheEndOfTheOneBefore) {
  struct Case {
    const char* name;
    unsigned baud;
    long long second_read;  // characters after t0
    long long last_in;      // characters after t0
  };
  // The first piece holds 6 bytes and ends at character 6. A second read at 2 queues behind it and
  // a read at 6 follows on directly, so both end at 12; a read at 40 starts afresh and ends at 46.
  const Case cases[] = {
      {"SecondReadWhileTheFirstIsStillOnTheLine", 1200, 2, 12},
      {"SecondReadAsTheFirstEnds", 9600, 6, 12},
      {"SecondReadAfterAnIdleLine", 115200, 40, 46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Chassis chassis(sim::ParseRack(""), Paced(c.baud));
    const Clock::duration character = sim::CharacterTime(c.baud);
    chassis.Receive(std::span(gain_write_).first(6), t0_);
    chassis.Receive(std::span(gain_write_).subspan(6), t0_ + c.second_read * character);
    ASSERT_EQ(chassis.NextDue(), t0_ + (c.last_in + 1) * character);
  }
}

TEST(SimCharacterTime, IsTenBitTimesNeverShorter) {
  for (const unsigned baud : {1200u, 9600u, 19200u, 38400u, 115200u}) {
    SCOPED_TRACE(baud);
    // A thousand characters make the rounding visible: at 9600 baud one character is 1041666.67
    // ns, so 1041667 ns passes, while 1041666 ns falls short of the lower bound.
    const std::chrono::duration<double> thousand = 1000 * sim::CharacterTime(baud);
    EXPECT_GE(thousand.count(), 10'000.0 / baud);
    EXPECT_LT(thousand.count(), 10'000.0 / baud + 1e-6);
  }
}

TEST_F(SimChassisStream, LatencyDelaysTheAnswersStart) {
  sim::Chassis chassis(sim::ParseRack(""), Paced(0, 30ms));
  chassis.Receive(gain_write_, t0_);
  EXPECT_TRUE(chassis.TakeDue(t0_ + 29ms).empty());
  EXPECT_EQ(Joined(chassis.TakeDue(t0_ + 30ms)), gain_answer_);
}

TEST_F(SimChassisStream, AnswersLeaveOneAfterAnotherOnABusyLine) {
  sim::Chassis chassis(sim::ParseRack(""), Paced(1200));
  const Clock::duration character = sim::CharacterTime(1200);
  // An 8-byte request gets a 16-byte answer, so the second request is complete while
  // the first answer is still going out.
  const Bytes fc_read = Frame(0, 2, 24, 48);
  // Both requests are handed over at t0_ but take the line in turn, complete at 8 and 16
  // characters. The first answer goes out until character 24, so the second waits 8 characters.
  chassis.Receive(fc_read, t0_);
  chassis.Receive(fc_read, t0_);
  const auto writes = Everything(chassis);
  ASSERT_EQ(writes.size(), 32u);
  for (std::size_t i = 1; i < writes.size(); ++i)
    EXPECT_GE(writes[i].when - writes[i - 1].when, character) << i;
  const Bytes answer = Answer(fc_read, Bytes(8, 0));
  Bytes expected = answer;
  expected.insert(expected.end(), answer.begin(), answer.end());
  EXPECT_EQ(Joined(writes), expected);
}

}  // namespace
}  // namespace qrv500::test
