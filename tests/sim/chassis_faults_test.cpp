// The fault options: each one changes exactly the requests or answers it names.
#include <gtest/gtest.h>

#include <algorithm>

#include "qrv500sim/chassis.h"
#include "sim_frames.h"

namespace qrv500::test {
namespace {

using sim::Clock;
using namespace std::chrono_literals;

// Time is passed in as an argument, so delays of hundreds of milliseconds are tested without
// waiting.
class SimChassisFaults : public testing::Test {
 protected:
  const Clock::time_point t0_ = Clock::now();
  // Has to stay declared before answer_, which is built from it: members are initialised in the
  // order of their declaration.
  const Bytes request_ = Frame(0, 2, 24, 52);
  const Bytes answer_ = Answer(request_, LittleEndian32(0));

  static sim::Options WithFaults(sim::Faults faults) {
    sim::Options options;
    // With a baud of 0 an answer is due the moment its request arrives, so the times below come
    // from the faults alone.
    options.baud = 0;
    options.faults = std::move(faults);
    return options;
  }

  // Sends `request_` `count` times, 100 ms apart, and returns the writes that each
  // request brought about.
  std::vector<std::vector<sim::Transmission>> Exchange(sim::Chassis& chassis, int count) {
    std::vector<std::vector<sim::Transmission>> replies;
    for (int i = 0; i < count; ++i) {
      const Clock::time_point at = t0_ + i * 100ms;
      chassis.Receive(request_, at);
      // Collects up to 1 ms before the next request. An answer delayed beyond that shows up under
      // a later request, which the late-answer test relies on.
      replies.push_back(chassis.TakeDue(at + 99ms));
    }
    return replies;
  }

  // Drops the times and the borders between writes, for tests that compare only the bytes.
  static Bytes Joined(const std::vector<sim::Transmission>& writes) {
    Bytes all;
    for (const auto& w : writes) all.insert(all.end(), w.bytes.begin(), w.bytes.end());
    return all;
  }
};

TEST_F(SimChassisFaults, DropEveryNthLosesThoseRequestsUnanswered) {
  sim::Chassis chassis(sim::ParseRack(""), WithFaults({.drop_every = 3}));
  const auto replies = Exchange(chassis, 6);
  for (int i = 0; i < 6; ++i) {
    // Requests count from 1, so the third and the sixth are lost, at i = 2 and i = 5.
    SCOPED_TRACE(i);
    EXPECT_EQ(Joined(replies[i]), (i + 1) % 3 == 0 ? Bytes{} : answer_);
  }
}

TEST_F(SimChassisFaults, ALostRequestIsNotActedOn) {
  // Every request is lost here, so the register would change only if the module acted on a write
  // before it was dropped.
  sim::Chassis chassis(sim::ParseRack(""), WithFaults({.drop_every = 1}));
  chassis.Receive(Frame(0, 2, 24, 36, LittleEndian32(0x00020400)), t0_);
  EXPECT_EQ(chassis.ModuleAt(0, 2)->Register(36), 0u);
}

TEST_F(SimChassisFaults, ASilentPlaceLosesEveryRequestToItAndOnlyThose) {
  // Place 1:2 shares its board with one silent place and its chassis with the other, so it answers
  // only if both numbers are compared.
  sim::Chassis chassis(sim::ParseRack(""), WithFaults({.silent_places = {{0, 2}, {1, 5}}}));
  const Bytes elsewhere = Frame(0, 3, 24, 52);
  const Bytes other_chassis = Frame(1, 2, 24, 52);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Clock::time_point at = t0_ + i * 300ms;
    chassis.Receive(request_, at);
    EXPECT_TRUE(chassis.TakeDue(at + 99ms).empty());
    chassis.Receive(elsewhere, at + 100ms);
    EXPECT_FALSE(chassis.TakeDue(at + 199ms).empty()) << "another board answers";
    chassis.Receive(other_chassis, at + 200ms);
    EXPECT_FALSE(chassis.TakeDue(at + 299ms).empty()) << "an empty place still answers";
  }
}

TEST_F(SimChassisFaults, BadCrcEveryNthInvertsOnlyTheCrcHighByte) {
  sim::Chassis chassis(sim::ParseRack(""), WithFaults({.bad_crc_every = 2}));
  const auto replies = Exchange(chassis, 4);
  Bytes corrupted = answer_;
  // The high byte of the CRC is the last byte of the frame; inverting it makes the CRC wrong
  // whatever its value was.
  corrupted.back() ^= 0xFF;
  EXPECT_EQ(Joined(replies[0]), answer_);
  EXPECT_EQ(Joined(replies[1]), corrupted);
  EXPECT_EQ(Joined(replies[2]), answer_);
  EXPECT_EQ(Joined(replies[3]), corrupted);
}

TEST_F(SimChassisFaults, NoiseComesBeforeEveryAnswerAndNeverHoldsAStartByte) {
  sim::Chassis chassis(sim::ParseRack(""), WithFaults({.noise_bytes = 40}));
  for (const auto& reply : Exchange(chassis, 2)) {
    const Bytes bytes = Joined(reply);
    // An ASSERT, because the iterators below step 40 bytes into the reply.
    ASSERT_EQ(bytes.size(), 40 + answer_.size());
    EXPECT_EQ(Bytes(bytes.begin() + 40, bytes.end()), answer_);
    // 155 starts a frame, so in the noise it could make a receiver take noise for an answer.
    EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 40, 155), 0);
  }
}

TEST_F(SimChassisFaults, SplitSendsEveryAnswerInThatManyWritesApart) {
  // The last part leaves 10 ms after the first, well within the 99 ms in which Exchange collects
  // an answer.
  sim::Chassis chassis(sim::ParseRack(""), WithFaults({.split_parts = 3, .split_gap = 5ms}));
  const auto replies = Exchange(chassis, 2);
  for (const auto& reply : replies) {
    ASSERT_EQ(reply.size(), 3u);
    EXPECT_EQ(Joined(reply), answer_);
    EXPECT_EQ(reply[1].when - reply[0].when, 5ms);
    EXPECT_EQ(reply[2].when - reply[1].when, 5ms);
  }
}

TEST_F(SimChassisFaults, ALateAnswerHoldsBackTheAnswersBehindIt) {
  sim::Chassis chassis(sim::ParseRack(""), WithFaults({.late_every = 2, .late_delay = 150ms}));
  const auto replies = Exchange(chassis, 3);
  EXPECT_EQ(Joined(replies[0]), answer_);
  EXPECT_TRUE(replies[1].empty());  // asked at 100 ms, due at 250 ms
  // Asked at 200 ms, the third answer waits for the late one.
  ASSERT_EQ(replies[2].size(), 2u);
  for (const sim::Transmission& write : replies[2]) {
    EXPECT_EQ(write.when, t0_ + 250ms);
    EXPECT_EQ(write.bytes, answer_);
  }
}

// Only the named request to the named place is late, however many requests other
// places got before it.
TEST_F(SimChassisFaults, LateAtDelaysOneRequestOfOnePlace) {
  // Names the second request to place 0:2. That is the fourth step, because the two requests to
  // 0:3 in between do not count.
  sim::Chassis chassis(sim::ParseRack(""), WithFaults({.late_delay = 150ms, .late_requests = {{{0, 2}, 2}}}));
  const Bytes elsewhere = Frame(0, 3, 26, 52);
  struct Step {
    // A reference is enough, as the fixture and the local frame outlive the steps.
    const Bytes& request;
    bool late;
  };
  const Step steps[] = {{request_, false}, {elsewhere, false}, {elsewhere, false}, {request_, true}, {request_, false}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    // Steps are 300 ms apart, so an answer 150 ms late still arrives within its own step and
    // cannot hold back the next.
    const Clock::time_point at = t0_ + i * 300ms;
    chassis.Receive(steps[i].request, at);
    const Bytes on_time = Joined(chassis.TakeDue(at + 99ms));
    const Bytes after = Joined(chassis.TakeDue(at + 299ms));
    EXPECT_EQ(on_time.empty(), steps[i].late);
    // Exactly one of the two windows holds the answer: the first 99 ms if it is on time, the rest
    // if it is late.
    EXPECT_EQ(after.empty(), !steps[i].late);
  }
}

TEST_F(SimChassisFaults, AnInjectedErrorAnswersThatCommandOnlyAndLeavesTheRegister) {
  sim::Faults faults;
  // Command 36 gets error 7. The register keeps its 0, and command 52 to the same module is
  // answered as usual.
  faults.errors = {{36, 7}};
  sim::Chassis chassis(sim::ParseRack(""), WithFaults(faults));
  const Bytes write = Frame(0, 2, 24, 36, LittleEndian32(0x00020400));
  chassis.Receive(write, t0_);
  EXPECT_EQ(Joined(chassis.TakeDue(t0_)), ErrorAnswer(write, 7));
  EXPECT_EQ(chassis.ModuleAt(0, 2)->Register(36), 0u);
  chassis.Receive(request_, t0_ + 10ms);
  EXPECT_EQ(Joined(chassis.TakeDue(t0_ + 10ms)), answer_);
}

TEST_F(SimChassisFaults, AnEmptyPlaceStillAnswersThatItIsEmpty) {
  sim::Faults faults;
  // The injected error is for the very command that is sent, yet the answer is 33: whether a
  // module is there is decided first.
  faults.errors = {{52, 7}};
  sim::Chassis chassis(sim::ParseRack(""), WithFaults(faults));
  const Bytes nowhere = Frame(0, 9, 24, 52);
  chassis.Receive(nowhere, t0_);
  EXPECT_EQ(Joined(chassis.TakeDue(t0_)), ErrorAnswer(nowhere, 33));
}

TEST_F(SimChassisFaults, SetFaultsCountsAfresh) {
  sim::Chassis chassis(sim::ParseRack(""), WithFaults({}));
  // One request goes through before the faults change. If the count ran on, the next would be the
  // second and be lost; counted afresh, it is answered and the one after it is lost.
  Exchange(chassis, 1);
  chassis.SetFaults({.drop_every = 2});
  const auto replies = Exchange(chassis, 2);
  EXPECT_EQ(Joined(replies[0]), answer_);
  EXPECT_TRUE(replies[1].empty());
}

}  // namespace
}  // namespace qrv500::test
