#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "filter_peer.h"
#include "named_case.h"

namespace qrv500::test {
namespace {

using test::operator<<;

constexpr std::uint32_t kWord1000HzElliptic = 0x017A0634;  // divide by 16

class FilterChannelExports : public FilterPeerTest {};

// Channel 2, gain 20 (index 4, code 5), Elliptic, Clock 2, 1000 Hz: group register A
// keeps its untouched bits 0-7, generator 2 takes prescaler code 1 in bits 4-5,
// channel 2 select code 2 in bits 4-6, select bits 22-31 kept.
TEST_F(FilterChannelExports, ProgramsGroupClockSelectAndWordInOrderThenReadsBack) {
  SeedGroup(0, 0x000000FF);
  SeedClockSelect(0xFFFF, 0xFFC00000);
  peer().ExpectAnswer(Request(32, LittleEndian32(0x005400FF)));
  peer().ExpectAnswer(Request(44, ClockSelectBytes(0xFFDF, 0xFFC00020)));
  peer().ExpectAnswer(Request(36, LittleEndian32(kWord1000HzElliptic)));
  EXPECT_EQ(Program52xChannel(kChassis, kBoard, kType, 2, 4, 0, 2, 1000.0), 0);

  ExpectChannelRead(0, 0x005400FF, 0xFFDF, 0xFFC00020, 2, kWord1000HzElliptic);
  ChannelReading reading{-1, -1, 0, -1};
  EXPECT_EQ(GetChannel(2, reading), 0);
  EXPECT_EQ(reading, (ChannelReading{4, 0, 2, 1000.0}));
}

TEST_F(FilterChannelExports, SourceTheChannelCannotUseStillSendsTheWord) {
  SeedGroup(0, 0);
  SeedClockSelect(0, 0);
  // Channel 0, gain 1, Linear Phase: the type bit 28 stays clear; no command 44.
  peer().ExpectAnswer(Request(32, LittleEndian32(0)));
  peer().ExpectAnswer(Request(39, LittleEndian32(0x017D06B4)));  // 1 Hz Linear Phase
  EXPECT_EQ(Program52xChannel(kChassis, kBoard, kType, 0, 0, 1, 5, 1.0), 0);
  EXPECT_EQ(Program52xClockSource(kChassis, kBoard, kType, 0, 5, 100.0),
            QRV52X_SOURCE_NOT_USABLE);
  // Neither refusal touched generator 5's prescaler or channel 0's select field.
  peer().ExpectAnswer(Request(44, ClockSelectBytes(0, 0)));
  EXPECT_EQ(Program52xClockSource(kChassis, kBoard, kType, 8, 0, 0.0), 0);
}

TEST_F(FilterChannelExports, ExternalSourceSendsNoWordAndKeepsThePrescalers) {
  SeedGroup(0, 0);
  SeedClockSelect(0x1234, 0);
  // Channel 3 on External Clock 1: select code 4 in bits 7-9.
  peer().ExpectAnswer(Request(32, LittleEndian32(0x00000800)));
  peer().ExpectAnswer(Request(44, ClockSelectBytes(0x1234, 4u << 7)));
  EXPECT_EQ(Program52xChannel(kChassis, kBoard, kType, 3, 0, 0, 9, 1000.0), 0);
}

struct NoWordCase {
  const char* name;
  double cutoff_hz;
  std::uint16_t prescaler;  // generator 0's code in bits 0-1
};

class FilterChannelOutOfRange : public FilterPeerTest,
                                public ::testing::WithParamInterface<NoWordCase> {};

TEST_P(FilterChannelOutOfRange, SendsWordZero) {
  SeedGroup(1, 0);
  SeedClockSelect(0, 0);
  peer().ExpectAnswer(Request(33, LittleEndian32(1u << 28)));
  peer().ExpectAnswer(Request(44, ClockSelectBytes(GetParam().prescaler, 0)));
  peer().ExpectAnswer(Request(34, LittleEndian32(0)));
  EXPECT_EQ(Program52xChannel(kChassis, kBoard, kType, 4, 0, 0, 0, GetParam().cutoff_hz), 0);
}

INSTANTIATE_TEST_SUITE_P(
    , FilterChannelOutOfRange,
    ::testing::Values(NoWordCase{"Zero", 0.0, 3}, NoWordCase{"Negative", -1000.0, 3},
                      NoWordCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 3},
                      NoWordCase{"Infinite", std::numeric_limits<double>::infinity(), 0},
                      NoWordCase{"Above30MHzClock", 600001.0, 0},
                      NoWordCase{"Below19HzClock", 0.38, 3}),
    test::CaseName());

// Which of the three transactions fails, and how; the rest are answered normally.
struct FailureCase {
  const char* name;
  int failing_group;  // -1: none
  int failing_clock;
  int failing_word;
  int status;
};

class FilterChannelFailure : public FilterPeerTest,
                             public ::testing::WithParamInterface<FailureCase> {
 protected:
  // error >= 0: error answer e; kWrongCommand: an answer to command 99.
  static constexpr int kWrongCommand = 1000;
  void ExpectReply(const Bytes& request, int error) {
    if (error < 0)
      peer().ExpectAnswer(request);
    else if (error == kWrongCommand)
      peer().Expect(request, AnswerWithCommand(request, 99 | 0x80));
    else
      peer().Expect(request, ErrorAnswer(request, static_cast<std::uint8_t>(error)));
  }
};

TEST_P(FilterChannelFailure, AllThreeAreSentAndTheFirstFailureIsReturned) {
  SeedGroup(1, 0);
  SeedClockSelect(0, 0);
  ExpectReply(Request(33, LittleEndian32(1u << 17)), GetParam().failing_group);
  ExpectReply(Request(44, ClockSelectBytes(1u << 10, 2u << 13)), GetParam().failing_clock);
  ExpectReply(Request(39, LittleEndian32(kWord1000HzElliptic)), GetParam().failing_word);
  EXPECT_EQ(Program52xChannel(kChassis, kBoard, kType, 5, 0, 0, 5, 1000.0), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    , FilterChannelFailure,
    ::testing::Values(FailureCase{"GroupRegister", 0, -1, -1, -54},
                      FailureCase{"ClockSelect", -1, 1000, -1, -44},
                      FailureCase{"FrequencyWord", -1, -1, 33, -87},
                      FailureCase{"FirstOfTwo", 1, -1, 2, -55}),
    test::CaseName());

TEST_F(FilterChannelExports, ChannelAboveSevenSkipsTheGroupRegisters) {
  SeedClockSelect(0xABCD, 0x00123456);
  EXPECT_EQ(Program52xGainFilterTypeReference(kChassis, kBoard, kType, 8), 0);
  EXPECT_EQ(Get52xGainFilterTypeReference(kChassis, kBoard, kType, 9), 0);
  peer().ExpectAnswer(Request(44, ClockSelectBytes(0xABCD, 0x00123456)));
  EXPECT_EQ(Program52xClockSource(kChassis, kBoard, kType, 8, 3, 1e6), 0);
  peer().ExpectAnswer(Request(60), ClockSelectBytes(0, 0));
  int source = 11;
  EXPECT_EQ(Get52xClockSource(kChassis, kBoard, kType, 8, &source), 0);
  EXPECT_EQ(source, 11);
}

// Channel 3 on Clock 0: the cut-off comes from generator 0's word and prescaler, not
// from generator 3's.
TEST_F(FilterChannelExports, SharedClockReadsTheWordOfTheGeneratorItSelects) {
  ExpectChannelRead(0, 0, 0x0002, 0, 0, kWord1000HzElliptic);  // generator 0: /256
  ChannelReading reading{-1, -1, 7, -1};
  EXPECT_EQ(GetChannel(3, reading), 0);
  // Linear Phase halves the cut-off again.
  EXPECT_EQ(reading, (ChannelReading{0, 1, 0, 1000.0 * 16 / 256 / 2}));
}

TEST_F(FilterChannelExports, ExternalSourceReportsNoCutoff) {
  ExpectChannelRead(1, 0, 0, 4u << 10, 4, kWord1000HzElliptic);  // External Clock 2
  ChannelReading reading{-1, -1, 0, 123.0};
  EXPECT_EQ(GetChannel(4, reading), 0);
  EXPECT_EQ(reading, (ChannelReading{0, 1, 10, 123.0}));
}

TEST_F(FilterChannelExports, UndecodableFieldsKeepTheCallersValues) {
  // Gain code 4 at position 1 (bits 29, 30, 31, 16 = code bits 0-3), select code 3 on
  // channel 1's two-bit field.
  ExpectChannelRead(0, 0x80000000, 0x0001, 3u << 2, 1, kWord1000HzElliptic);
  ChannelReading reading{6, -1, 1, -1};
  EXPECT_EQ(GetChannel(1, reading), 0);
  // The word's generator output is 800 kHz; generator 1 divides by 1, Linear Phase.
  EXPECT_EQ(reading, (ChannelReading{6, 1, 1, 800000.0 / 100}));
}

TEST_F(FilterChannelExports, FailedGroupReadGoesOnButSetsNothingFromIt) {
  const Bytes group = Request(48);
  peer().Expect(group, ErrorAnswer(group, 1));
  peer().ExpectAnswer(Request(60), ClockSelectBytes(0, 1u << 4));  // channel 2 on Clock 1
  peer().ExpectAnswer(Request(51), LittleEndian32(kWord1000HzElliptic));
  ChannelReading reading{8, 1, 2, 5.0};
  EXPECT_EQ(GetChannel(2, reading), -55);
  EXPECT_EQ(reading, (ChannelReading{8, 1, 1, 5.0}));
}

// Channel 2 on Clock 2 at 1000 Hz Elliptic, gain index 4, with one read refused by an
// error answer; the caller holds {8, 1, 1, 5.0}.
struct ReadFailureCase {
  const char* name;
  int failing_command;
  int word_command;  // the caller's Clock 1 when the clock select read fails
  int status;
  ChannelReading reading;
};

class FilterChannelReadFailure : public FilterPeerTest,
                                 public ::testing::WithParamInterface<ReadFailureCase> {
 protected:
  void ExpectRead(int command, const Bytes& data) {
    const Bytes request = Request(command);
    if (command == GetParam().failing_command)
      peer().Expect(request, ErrorAnswer(request, 3));
    else
      peer().ExpectAnswer(request, data);
  }
};

TEST_P(FilterChannelReadFailure, GoesOnAndSetsOnlyWhatWasRead) {
  ExpectRead(48, LittleEndian32(0x00540000));
  ExpectRead(60, ClockSelectBytes(1u << 4, 2u << 4));
  ExpectRead(GetParam().word_command, LittleEndian32(kWord1000HzElliptic));
  ChannelReading reading{8, 1, 1, 5.0};
  EXPECT_EQ(GetChannel(2, reading), GetParam().status);
  EXPECT_EQ(reading, GetParam().reading);
}

INSTANTIATE_TEST_SUITE_P(
    , FilterChannelReadFailure,
    ::testing::Values(ReadFailureCase{"ClockSelect", 60, 51, -57, {4, 0, 1, 5.0}},
                      ReadFailureCase{"FrequencyWord", 52, 52, -57, {4, 0, 2, 5.0}},
                      ReadFailureCase{"None", 0, 52, 0, {4, 0, 2, 1000.0}}),
    test::CaseName());

TEST_F(FilterChannelExports, ImproperGroupAnswerStopsAtOnce) {
  const Bytes group = Request(49);
  peer().Expect(group, AnswerWithCommand(group, 48 | 0x80, LittleEndian32(0)));
  ChannelReading reading{8, 1, 2, 5.0};
  EXPECT_EQ(GetChannel(7, reading), -44);
  EXPECT_EQ(reading, (ChannelReading{8, 1, 2, 5.0}));
}

TEST_F(FilterChannelExports, ImproperClockAnswerStopsAfterSettingGainAndType) {
  peer().ExpectAnswer(Request(49), LittleEndian32(0x00800000));  // position 3: code 1
  const Bytes clock = Request(60);
  peer().Expect(clock, AnswerWithCommand(clock, 61 | 0x80, {0}));
  ChannelReading reading{8, 0, 2, 5.0};
  EXPECT_EQ(GetChannel(7, reading), -44);
  EXPECT_EQ(reading, (ChannelReading{1, 1, 2, 5.0}));
}

}  // namespace
}  // namespace qrv500::test
