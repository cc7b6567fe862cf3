// The simulator on a real pty, driven with plain system calls.
#include <gtest/gtest.h>

#include <chrono>

#include "pty_client.h"
#include "simulated_chassis.h"
#include "test_frames.h"

namespace qrv500::test {
namespace {

using namespace std::chrono_literals;

TEST(SimServer, AnswersFramesOnItsTerminal) {
  SimulatedChassis chassis("0:5=531");
  PtyClient pc(chassis.DevicePath());
  const Bytes write = Frame(0, 5, 24, 36, LittleEndian32(0x00020400));
  EXPECT_EQ(pc.Transact(write), Answer(write));
  const Bytes read = Frame(0, 5, 24, 52);
  EXPECT_EQ(pc.Transact(read), Answer(read, LittleEndian32(0x00020400)));
  // Looks at the module's register directly, so the write is proved without relying on the read
  // answer.
  chassis.With([](sim::Chassis& c) { EXPECT_EQ(c.ModuleAt(0, 5)->Register(36), 0x00020400u); });
}

TEST(SimServer, KeepsServingAPeerThatClosesAndReopensTheTerminal) {
  SimulatedChassis chassis;
  {
    PtyClient first(chassis.DevicePath());
    first.Send(Frame(0, 0, 4, 31, {6}));
    first.Send(Bytes{155, 0, 0});  // closed in the middle of a frame
  }
  PtyClient second(chassis.DevicePath());
  const Bytes read = Frame(0, 0, 4, 47);
  // The first request may be swallowed as the rest of the unfinished frame, hence the repeated
  // tries. The 6 in the answer shows that the first client's write was kept across the reopening.
  EXPECT_TRUE(second.AnsweredEventually(read, Answer(read, {6})));
}

TEST(SimServer, SurvivesGarbageFramesOfAnyLengthAndTruncatedFrames) {
  SimulatedChassis chassis;
  PtyClient pc(chassis.DevicePath());
  Bytes noise;
  // i % 155 runs from 0 to 154, so the noise never contains the start byte 155 and cannot open a
  // frame.
  for (int i = 0; i < 4000; ++i) noise.push_back(static_cast<std::uint8_t>(i % 155));
  pc.Send(noise);
  // 255 is the most that the one-byte length can state, and every data byte equals the start byte,
  // so the frame comes through whole only if its end is found by length.
  const Bytes long_frame = Frame(0, 2, 24, 29, Bytes(255, 155));
  EXPECT_EQ(pc.Transact(long_frame), ErrorAnswer(long_frame, 32));
  // Announces 4 data bytes but sends one and no CRC, which leaves a write to the gain register
  // open.
  pc.Send(Bytes{155, 0, 2, 24, 36, 4, 1});
  const Bytes read = Frame(0, 2, 24, 52);
  // The zero also shows that the cut-off write did not change the register.
  EXPECT_TRUE(pc.AnsweredEventually(read, Answer(read, LittleEndian32(0))));
}

TEST(SimServer, PacesTheLineAtTheBaudRate) {
  sim::Options options;
  options.baud = 2400;
  SimulatedChassis chassis("", options);
  PtyClient pc(chassis.DevicePath());
  const Bytes read = Frame(0, 2, 24, 48);  // 8 bytes in, 16 bytes out
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(pc.Transact(read).has_value());
  // 24 characters at least: 8 of request, 16 of answer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 24 * sim::CharacterTime(2400));
}

TEST(SimServer, ATwentyByteExchangeTakesTwentyCharacterTimes) {
  sim::Options options;
  options.baud = 1200;
  SimulatedChassis chassis("0:2=531", options);
  PtyClient pc(chassis.DevicePath());
  const Bytes write = Frame(0, 2, 24, 36, LittleEndian32(0x00020400));  // 12 bytes in, 8 out
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(pc.Transact(write), Answer(write));
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // Worked out from the baud rate without sim::CharacterTime: 20 characters of 10 bits at 1200
  // baud take about 0.167 s. It is a lower bound because scheduling can only add time.
  EXPECT_GE(took.count(), 20 * 10 / 1200.0);
}

}  // namespace
}  // namespace qrv500::test
