/*
 * Drives module commands, register reads and register writes over a test link whose peer follows a
 * script of expected requests and replies. A test queues the request and its reply first, then
 * makes the call and compares the status, and the answer data where that matters. The time-out
 * tests also put a scripted calendar in place of the clock that the answer wait reads, so they can
 * name the exact reading that ends it. The last test runs on a link that did not open.
 */
#include "module_transaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "failed_open_fixture.h"
#include "link_fixture.h"
#include "module_register.h"
#include "named_case.h"
#include "qrv500wcom.h"
#include "test_frames.h"

namespace qrv500::driver {
namespace {

using test::operator<<;

using test::Bytes;
using test::Frame;
using Clock = std::chrono::steady_clock;

constexpr ModuleAddress kModule{3, 7, 12};

Bytes Request(int command, const Bytes& data = {}) {
  return Frame(kModule.chassis_address, kModule.board_number, kModule.module_type, command,
               data);
}

// Byte 5 of the answer buffer holds the data length, so bytes beyond the answer are cut off: 2C 01
// gives a length of 2.
Bytes AnswerBytes() {
  const auto data = AnswerData();
  return Bytes(data.begin(), data.begin() + ModuleAnswerBuffer[5]);
}

class TransactionTest : public test::LinkFixture {};

TEST_F(TransactionTest, NormalAnswerDeliversItsData) {
  peer().ExpectAnswer(Request(61), {0x2C, 0x01});
  EXPECT_EQ(ModuleCommand(kModule, 61), kStatusOk);
  // An answer carries its command with bit 7 set: 61 + 128 = 189.
  EXPECT_EQ(ModuleAnswerBuffer[kAnswerCommandOffset], 189);
  EXPECT_EQ(AnswerBytes(), (Bytes{0x2C, 0x01}));
}

TEST_F(TransactionTest, RequestCarriesAddressCommandAndData) {
  peer().ExpectAnswer(Request(44, {1, 2, 3, 4, 5, 6}));
  const std::uint8_t data[] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(ModuleCommand(kModule, 44, data), kStatusOk);
}

TEST_F(TransactionTest, AnswerToAnotherCommandIsImproper) {
  const Bytes request = Request(61);
  peer().Expect(request, test::AnswerWithCommand(request, 188));
  EXPECT_EQ(ModuleCommand(kModule, 61), kStatusImproperResponse);
}

TEST_F(TransactionTest, AnswerFromAnotherAddressIsStillTaken) {
  const Bytes request = Request(48);
  // Register 32 is read with command 48, 16 higher; the address 9, 9, 9 in the answer is not
  // compared.
  peer().Expect(request, Frame(9, 9, 9, 48 | 0x80, {1, 2, 3, 4}));
  std::uint64_t value = 0;
  EXPECT_EQ(ReadModuleRegister(kModule, {32, 4}, value), kStatusOk);
  EXPECT_EQ(value, 0x04030201u);
}

struct ErrorCase {
  const char* name;
  std::uint8_t error_number;
  int status;
};

class TransactionErrorAnswer : public test::LinkFixture,
                               public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(TransactionErrorAnswer, BecomesMinus54MinusTheErrorNumber) {
  const Bytes request = Request(59);
  peer().Expect(request, test::ErrorAnswer(request, GetParam().error_number));
  EXPECT_EQ(ModuleCommand(kModule, 59), GetParam().status);
}

// The status is -54 - n for error number n: 33 gives -87, and 255, the largest a byte holds, gives
// -309.
INSTANTIATE_TEST_SUITE_P(
    , TransactionErrorAnswer,
    ::testing::Values(ErrorCase{"Register0WriteFailure", 0, -54},
                      ErrorCase{"Register1ReadFailure", 3, -57},
                      ErrorCase{"NoBoardDetected", 33, -87},
                      ErrorCase{"WithoutAText", 200, -254}, ErrorCase{"Largest", 255, -309}),
    test::CaseName());

TEST_F(TransactionTest, ErrorAnswerWinsOverTheCommandCheck) {
  const Bytes request = Request(43, {0, 0, 2, 0});
  peer().Expect(request, test::ErrorAnswer(request, 7));
  const std::uint8_t data[] = {0, 0, 2, 0};
  EXPECT_EQ(ModuleCommand(kModule, 43, data), -61);
}

// A calendar clock that reads out a script, one reading per look, and then stays at
// its last reading.
class ScriptedCalendar {
 public:
  // The script must hold at least one reading: Now() indexes with size() - 1, which wraps on an
  // empty vector.
  static void Play(std::vector<std::time_t> readings) {
    readings_ = std::move(readings);
    looks_ = 0;
  }
  static std::time_t Now() {
    const std::size_t at = std::min(looks_, readings_.size() - 1);
    ++looks_;
    return readings_[at];
  }
  static std::size_t Looks() { return looks_; }

 private:
  static inline std::vector<std::time_t> readings_{0};
  static inline std::size_t looks_ = 0;
};

class TransactionClockTest : public TransactionTest {
 protected:
  // The clock is swapped after the base set-up and put back before the base tear-down, so both of
  // those run on the real clock.
  void SetUp() override {
    TransactionTest::SetUp();
    AnswerWaitClock() = &ScriptedCalendar::Now;
  }
  void TearDown() override {
    AnswerWaitClock() = real_clock_;
    TransactionTest::TearDown();
  }

 private:
  // Taken when the fixture is constructed, before SetUp() installs the script; taken later, it
  // would save the scripted clock.
  CalendarClock real_clock_ = AnswerWaitClock();
};

// The clock counts whole seconds and the wait must have lasted more than one: it ends
// at the first reading two seconds on, whatever came before.
TEST_F(TransactionClockTest, NoAnswerTimesOutAtTheFirstReadingTwoSecondsOn) {
  struct Case {
    const char* name;
    std::vector<std::time_t> readings;  // the start first
    std::size_t looks;                  // readings taken until the time-out
  };
  // In the first case the wait starts at 100 and passes over 101, since 101 - 100 is not more than
  // 1; the sixth reading, 102, ends it and 103 is never read.
  const Case cases[] = {
      {"OneSecondOnIsNotEnough", {100, 100, 101, 101, 101, 102, 103}, 6},
      {"StraightToTwoSecondsOn", {100, 102}, 2},
      {"ASkippedSecond", {100, 100, 103}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peer().Expect(Request(58), {});
    ScriptedCalendar::Play(c.readings);
    EXPECT_EQ(ModuleCommand(kModule, 58), kStatusTimeout);
    EXPECT_EQ(ScriptedCalendar::Looks(), c.looks);
  }
}

TEST_F(TransactionClockTest, AnAnswerOneSecondOnIsStillTaken) {
  peer().ExpectAnswer(Request(61), {0x2C, 0x01});
  // The script rests at 101, so the wait cannot time out and the answer alone ends it.
  ScriptedCalendar::Play({100, 101});
  EXPECT_EQ(ModuleCommand(kModule, 61), kStatusOk);
  EXPECT_EQ(AnswerBytes(), (Bytes{0x2C, 0x01}));
}

TEST_F(TransactionTest, GarbageAroundTheAnswerIsSkipped) {
  const Bytes request = Request(60);
  Bytes reply{0x00, 0x42};
  const Bytes answer = test::Answer(request, {1, 2, 3, 4, 5, 6});
  reply.insert(reply.end(), answer.begin(), answer.end());
  peer().Expect(request, reply);
  std::uint64_t value = 0;
  EXPECT_EQ(ReadModuleRegister(kModule, {44, 6}, value), kStatusOk);
  EXPECT_EQ(value, 0x060504030201u);
}

TEST_F(TransactionTest, FailedReadLeavesTheValue) {
  const Bytes request = Request(50);
  peer().Expect(request, test::AnswerWithCommand(request, 51 | 0x80, {9, 9, 9, 9}));
  std::uint64_t value = 77;
  EXPECT_EQ(ReadModuleRegister(kModule, {34, 4}, value), kStatusImproperResponse);
  EXPECT_EQ(value, 77u);
}

TEST_F(TransactionTest, WriteSendsTheLowBytesOnly) {
  peer().ExpectAnswer(Request(42, {0x34, 0x12}));
  EXPECT_EQ(WriteModuleRegister(kModule, {42, 2}, 0xFFFF1234u), kStatusOk);
}

using TransactionWithoutPort = test::FailedOpenFixture;

TEST_F(TransactionWithoutPort, PortNotOpenFailsAtOnce) {
  const auto start = Clock::now();
  EXPECT_EQ(ModuleCommand(kModule, 61), -24);
  // Half a second is less than the shortest answer wait, which is over one second, so a command
  // that waited would fail here.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace qrv500::driver
