/*
 * Runs the card setting exports against a scripted peer and compares the exact request bytes and
 * the values handed back. Writes to the shared registers send a whole register built from a copy
 * the library holds, so a test first fills that copy through a Seed call or a good read and then
 * expects the changed field within it. A register is read with a command 16 above the one that
 * writes it, such as 58 and 42. Other tests cover wrong answers, time-outs, refused arguments and
 * a port that is not open.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "filter_peer.h"
#include "../common/failed_open_fixture.h"
#include "named_case.h"

namespace qrv500::test {
namespace {

using test::operator<<;

using Clock = std::chrono::steady_clock;

class FilterCardSettings : public FilterPeerTest {};

TEST_F(FilterCardSettings, PacerClockSendsFourBytesAndReadsOne) {
  peer().ExpectAnswer(Request(45, {0x2C, 0x01, 0x00, 0x00}));
  EXPECT_EQ(Program52xPacerClock(kChassis, kBoard, kType, 300), 0);
  peer().ExpectAnswer(Request(61), {0x2C, 0x01});
  int value = -1;
  EXPECT_EQ(Get52xPacerClock(kChassis, kBoard, kType, &value), 0);
  // The answer carries 2C 01, but the export stores the first byte alone, so the 300 programmed
  // above reads back as 44.
  EXPECT_EQ(value, 0x2C);
}

TEST_F(FilterCardSettings, CouplingChangesOnlyBit17) {
  // The setting is inverted in the register: coupling 1 clears bit 17 and coupling 0 sets it.
  // Starting from all ones shows that the other 31 bits are sent unchanged.
  SeedCoupling(0xFFFFFFFF);
  peer().ExpectAnswer(Request(43, LittleEndian32(0xFFFDFFFF)));
  EXPECT_EQ(Program52xCoupling(kChassis, kBoard, kType, 1), 0);
  peer().ExpectAnswer(Request(43, LittleEndian32(0xFFFFFFFF)));
  EXPECT_EQ(Program52xCoupling(kChassis, kBoard, kType, 0), 0);
  peer().ExpectAnswer(Request(59), LittleEndian32(0x00020000));
  int coupling = -1;
  EXPECT_EQ(Get52xCoupling(kChassis, kBoard, kType, &coupling), 0);
  EXPECT_EQ(coupling, 0);
}

// Bits 13-15 are never changed; BITE and routing share the copy.
TEST_F(FilterCardSettings, BiteAndRoutingKeepEachOthersBits) {
  // No read comes between these writes, so each starts from the image the one before it sent. From
  // 0xE000, BITE adds bit 10 and 0x21 to give 0xE421; routing then adds bit 12 for mode 1 and 5 <<
  // 6 to give 0xF561.
  SeedOutput(0xE000);
  peer().ExpectAnswer(Request(42, LittleEndian16(0xE421)));  // selector 1, channel 6
  EXPECT_EQ(Program52xBite(kChassis, kBoard, kType, 1, 1, 6), 0);
  peer().ExpectAnswer(Request(42, LittleEndian16(0xF561)));  // multiplexed, channel 5
  EXPECT_EQ(Program52xOutputMUX(kChassis, kBoard, kType, 1, 5), 0);
  peer().ExpectAnswer(Request(42, LittleEndian16(0xF161)));  // off: bits 0-5 stay
  EXPECT_EQ(Program52xBite(kChassis, kBoard, kType, 0, 0, 0), 0);
  // Selector 0 is written as 2 in bits 0-1, so the low six bits go from 0x21 to 0x02.
  peer().ExpectAnswer(Request(42, LittleEndian16(0xF542)));  // channel 4: code 0, bit 10
  EXPECT_EQ(Program52xBite(kChassis, kBoard, kType, 1, 0, 4), 0);
  // Mode 2 is bit 11; bit 12 and the old channel 5 are cleared, while bit 10 and the 0x02 of BITE
  // stay.
  peer().ExpectAnswer(Request(42, LittleEndian16(0xEC02)));  // scope multiplexer, channel 0
  EXPECT_EQ(Program52xOutputMUX(kChassis, kBoard, kType, 2, 0), 0);
}

// An expected -1 means the export must leave that argument alone, since the test starts all three
// at -1.
struct BiteReadCase {
  const char* name;
  std::uint16_t image;
  int enable;
  int selector;
  int channel;
};

class FilterBiteRead : public FilterPeerTest,
                       public ::testing::WithParamInterface<BiteReadCase> {};

TEST_P(FilterBiteRead, DecodesTheOutputRegister) {
  peer().ExpectAnswer(Request(58), LittleEndian16(GetParam().image));
  int enable = -1, selector = -1, channel = -1;
  EXPECT_EQ(Get52xBite(kChassis, kBoard, kType, &enable, &selector, &channel), 0);
  EXPECT_EQ(enable, GetParam().enable);
  EXPECT_EQ(selector, GetParam().selector);
  EXPECT_EQ(channel, GetParam().channel);
}

// 0xF161 has bits 9 and 10 clear, so BITE is off and no selector or channel is reported. 0x0218
// holds 6 in bits 2-5, which is no channel code; bit 9 places it in the low half, as channel 2.
INSTANTIATE_TEST_SUITE_P(
    , FilterBiteRead,
    ::testing::Values(BiteReadCase{"OffLeavesTheRest", 0xF161, 0, -1, -1},
                      BiteReadCase{"ChannelFour", 0x0402, 1, 0, 4},
                      BiteReadCase{"ChannelZero", 0x0202, 1, 0, 0},
                      BiteReadCase{"ChannelSixSelectorOne", 0x0421, 1, 1, 6},
                      BiteReadCase{"NoChannelCodeLowGroup", 0x0218, 1, 0, 2}),
    test::CaseName());

TEST_F(FilterCardSettings, BothModeBitsReadAsScopeMultiplexer) {
  peer().ExpectAnswer(Request(58), LittleEndian16(0x1800 | (3u << 6)));
  int mode = -1, channel = -1;
  EXPECT_EQ(Get52xOutputMUX(kChassis, kBoard, kType, &mode, &channel), 0);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(channel, 3);
}

TEST_F(FilterCardSettings, ReferenceResendsTheChannelsAsLastRead) {
  // This read fills the copy, so the write below must start from 0x12343678 although there was no
  // Seed call.
  ExpectChannelRead(0, 0x12343678, 0, 0, 0, 0x017A0634);
  ChannelReading reading{0, 0, 0, 0};
  ASSERT_EQ(GetChannel(2, reading), 0);
  peer().ExpectAnswer(Request(32, LittleEndian32(0x12345678)));  // bit 13 off, bit 14 on
  EXPECT_EQ(Program52xReferenceA(kChassis, kBoard, kType, 1), 0);
}

TEST_F(FilterCardSettings, ReferencesOfBothGroups) {
  // Reference 0 is bit 13 and reference 1 is bit 14, and a write leaves just one of them set, so
  // 0x4000 becomes 0x2000. A read that finds both, 0x6000, reports 0.
  SeedGroup(1, 0x00004000);
  peer().ExpectAnswer(Request(33, LittleEndian32(0x00002000)));
  EXPECT_EQ(Program52xReferenceB(kChassis, kBoard, kType, 0), 0);
  peer().ExpectAnswer(Request(49), LittleEndian32(0x00004000));
  int reference = -1;
  EXPECT_EQ(Get52xReferenceB(kChassis, kBoard, kType, &reference), 0);
  EXPECT_EQ(reference, 1);
  peer().ExpectAnswer(Request(48), LittleEndian32(0x00006000));
  EXPECT_EQ(Get52xReferenceA(kChassis, kBoard, kType, &reference), 0);
  EXPECT_EQ(reference, 0);
}

struct ErrorCase {
  const char* name;
  std::uint8_t error_number;
  int status;
};

class FilterErrorAnswer : public FilterPeerTest,
                          public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(FilterErrorAnswer, IsReturnedAndLeavesTheOutArgument) {
  const Bytes request = Request(59);
  peer().Expect(request, ErrorAnswer(request, GetParam().error_number));
  int coupling = 7;
  EXPECT_EQ(Get52xCoupling(kChassis, kBoard, kType, &coupling), GetParam().status);
  EXPECT_EQ(coupling, 7);
}

INSTANTIATE_TEST_SUITE_P(
    , FilterErrorAnswer,
    ::testing::Values(ErrorCase{"Register0WriteFailure", 0, -54},
                      ErrorCase{"NoBoardDetected", 33, -87},
                      ErrorCase{"WithoutAText", 200, -254}),
    test::CaseName());

TEST_F(FilterCardSettings, AnswerToAnotherCommandIsImproper) {
  const Bytes request = Request(61);
  peer().Expect(request, AnswerWithCommand(request, 188, {5}));
  int value = 9;
  EXPECT_EQ(Get52xPacerClock(kChassis, kBoard, kType, &value), -44);
  EXPECT_EQ(value, 9);
}

TEST_F(FilterCardSettings, NoAnswerTimesOut) {
  peer().Expect(Request(45, {0, 0, 0, 0}), {});
  const auto start = Clock::now();
  EXPECT_EQ(Program52xPacerClock(kChassis, kBoard, kType, 0), -43);
  const std::chrono::duration<double> waited = Clock::now() - start;
  // The answer wait reads whole seconds and ends at a reading two on: begun at 100.9 it ends at
  // 102.0 after 1.1 seconds, begun at 100.0 after 2.0.
  EXPECT_GT(waited.count(), 1.0);
  EXPECT_LE(waited.count(), 2.2);  // whole seconds, plus scheduling on a busy machine
}

// A read refused as improper leaves the copy as the last good read left it, so the
// next write resends that.
struct CopyCase {
  const char* name;
  int read_command;
  std::function<int()> read;
  // Makes a write that changes nothing in the seeded copy, so its request shows the copy as it
  // stands.
  std::function<int()> resend;
  Bytes resent;
};

class FilterFailedReadKeepsTheCopy : public FilterPeerTest,
                                     public ::testing::WithParamInterface<CopyCase> {};

TEST_P(FilterFailedReadKeepsTheCopy, ForTheNextWrite) {
  SeedGroup(0, 0x000000FF);
  SeedGroup(1, 0x00000F00);
  SeedClockSelect(0x1234, 0x00C00000);
  SeedOutput(0xE000);
  SeedCoupling(0x00000001);
  const Bytes request = Request(GetParam().read_command);
  // If a read stored its data before checking the command, the resend would carry these 0xFF
  // bytes. Six of them fill even the clock select register.
  peer().Expect(request, AnswerWithCommand(request, 99 | 0x80, Bytes(6, 0xFF)));
  EXPECT_EQ(GetParam().read(), -44);
  peer().ExpectAnswer(GetParam().resent);
  EXPECT_EQ(GetParam().resend(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    , FilterFailedReadKeepsTheCopy,
    ::testing::Values(
        CopyCase{"GroupA", 48,
                 [] {
                   // Channel 1 belongs to group register A, written with command 32; channels 6
                   // and 7 in the next case belong to register B and command 33.
                   int reference = 0;
                   return Get52xReferenceA(kChassis, kBoard, kType, &reference);
                 },
                 [] { return Program52xGainFilterTypeReference(kChassis, kBoard, kType, 1); },
                 Request(32, LittleEndian32(0x000000FF))},
        CopyCase{"GroupB", 49,
                 [] { return Get52xGainFilterTypeReference(kChassis, kBoard, kType, 6); },
                 [] { return Program52xGainFilterTypeReference(kChassis, kBoard, kType, 7); },
                 Request(33, LittleEndian32(0x00000F00))},
        CopyCase{"ClockSelect", 60,
                 [] {
                   // Channel 8 has no field in the clock select register, yet the calls still read
                   // it with 60 and send it with 44, which makes the write a plain resend.
                   int source = 0;
                   return Get52xClockSource(kChassis, kBoard, kType, 8, &source);
                 },
                 [] { return Program52xClockSource(kChassis, kBoard, kType, 8, 0, 0.0); },
                 Request(44, ClockSelectBytes(0x1234, 0x00C00000))},
        CopyCase{"OutputReadForRouting", 58,
                 [] {
                   // The seed 0xE000 has BITE off and mode and channel 0, so neither switching
                   // BITE off nor routing to mode 0, channel 0 alters a bit.
                   int mode = 0, channel = 0;
                   return Get52xOutputMUX(kChassis, kBoard, kType, &mode, &channel);
                 },
                 [] { return Program52xBite(kChassis, kBoard, kType, 0, 0, 0); },
                 Request(42, LittleEndian16(0xE000))},
        CopyCase{"OutputReadForBite", 58,
                 [] {
                   int enable = 0, selector = 0, channel = 0;
                   return Get52xBite(kChassis, kBoard, kType, &enable, &selector, &channel);
                 },
                 [] { return Program52xOutputMUX(kChassis, kBoard, kType, 0, 0); },
                 Request(42, LittleEndian16(0xE000))},
        CopyCase{"Coupling", 59,
                 [] {
                   int coupling = 0;
                   return Get52xCoupling(kChassis, kBoard, kType, &coupling);
                 },
                 [] { return Program52xCoupling(kChassis, kBoard, kType, 1); },
                 Request(43, LittleEndian32(0x00000001))}),
    test::CaseName());

struct InvalidCase {
  const char* name;
  std::function<int()> call;
};

class FilterInvalidArgument : public FilterPeerTest,
                              public ::testing::WithParamInterface<InvalidCase> {};

// Nothing is queued at the peer: arguments are checked before the link is used, and the empty
// Received() proves it.
TEST_P(FilterInvalidArgument, SendsNothing) {
  EXPECT_EQ(GetParam().call(), QRV52X_INVALID_ARGUMENT);
  EXPECT_TRUE(peer().Received().empty());
}

// The source is an input as well as a result: the caller's clock is used when the clock select
// register cannot be read, so its range is checked up front.
int GetChannelFrom(int channel, int source) {
  ChannelReading reading{0, 0, source, 0};
  return GetChannel(channel, reading);
}

int GetClockSourceFrom(int channel, int source) {
  return Get52xClockSource(kChassis, kBoard, kType, channel, &source);
}

// Each case breaks one argument. Gains run 0-9, filter types 0-1, sources 0-11, modes 0-2 and
// selectors 0-1. Channel 8 is refused by the channel, output and BITE calls but accepted by the
// clock source and group calls, so those have only negative channel cases. The source is still
// checked on channel 8, and the channel is still checked with BITE off.
INSTANTIATE_TEST_SUITE_P(
    , FilterInvalidArgument,
    ::testing::Values(
        InvalidCase{"ChannelNegative",
                    [] { return Program52xChannel(kChassis, kBoard, kType, -1, 0, 0, 0, 1e3); }},
        InvalidCase{"ChannelEight",
                    [] { return Program52xChannel(kChassis, kBoard, kType, 8, 0, 0, 0, 1e3); }},
        InvalidCase{"GainTen",
                    [] { return Program52xChannel(kChassis, kBoard, kType, 0, 10, 0, 0, 1e3); }},
        InvalidCase{"GainNegative",
                    [] { return Program52xChannel(kChassis, kBoard, kType, 0, -1, 0, 0, 1e3); }},
        InvalidCase{"FilterTypeTwo",
                    [] { return Program52xChannel(kChassis, kBoard, kType, 0, 0, 2, 0, 1e3); }},
        InvalidCase{"SourceTwelve",
                    [] { return Program52xChannel(kChassis, kBoard, kType, 0, 0, 0, 12, 1e3); }},
        InvalidCase{"SourceNegative",
                    [] { return Program52xChannel(kChassis, kBoard, kType, 0, 0, 0, -1, 1e3); }},
        InvalidCase{"GetChannelEight", [] { return GetChannelFrom(8, 0); }},
        InvalidCase{"GetChannelSourceTwelve", [] { return GetChannelFrom(0, 12); }},
        InvalidCase{"ClockSourceChannelNegative",
                    [] { return Program52xClockSource(kChassis, kBoard, kType, -1, 0, 1e3); }},
        InvalidCase{"ClockSourceTwelveOnChannelEight",
                    [] { return Program52xClockSource(kChassis, kBoard, kType, 8, 12, 1e3); }},
        InvalidCase{"GetClockSourceChannelNegative", [] { return GetClockSourceFrom(-1, 0); }},
        InvalidCase{"GetClockSourceNegative", [] { return GetClockSourceFrom(0, -1); }},
        InvalidCase{"GroupChannelNegative",
                    [] { return Program52xGainFilterTypeReference(kChassis, kBoard, kType, -1); }},
        InvalidCase{"GetGroupChannelNegative",
                    [] { return Get52xGainFilterTypeReference(kChassis, kBoard, kType, -4); }},
        InvalidCase{"CouplingTwo", [] { return Program52xCoupling(kChassis, kBoard, kType, 2); }},
        InvalidCase{"ModeThree",
                    [] { return Program52xOutputMUX(kChassis, kBoard, kType, 3, 0); }},
        InvalidCase{"OutputChannelEight",
                    [] { return Program52xOutputMUX(kChassis, kBoard, kType, 0, 8); }},
        InvalidCase{"SelectorTwo", [] { return Program52xBite(kChassis, kBoard, kType, 1, 2, 0); }},
        InvalidCase{"BiteChannelEight",
                    [] { return Program52xBite(kChassis, kBoard, kType, 1, 0, 8); }},
        InvalidCase{"BiteOffChannelNegative",
                    [] { return Program52xBite(kChassis, kBoard, kType, 0, 0, -1); }},
        InvalidCase{"ReferenceATwo",
                    [] { return Program52xReferenceA(kChassis, kBoard, kType, 2); }},
        InvalidCase{"ReferenceBNegative",
                    [] { return Program52xReferenceB(kChassis, kBoard, kType, -1); }}),
    test::CaseName());

// Every export answers -24 without waiting.
using FilterWithoutPort = FailedOpenFixture;

TEST_F(FilterWithoutPort, PortNotOpenFailsAtOnce) {
  const auto start = Clock::now();
  int coupling = 5;
  EXPECT_EQ(Get52xCoupling(kChassis, kBoard, kType, &coupling), -24);
  EXPECT_EQ(coupling, 5);
  // With a working port this call makes up to three transactions. The limit below covers both
  // exports and is shorter than one answer wait, so no step may wait.
  EXPECT_EQ(Program52xChannel(kChassis, kBoard, kType, 0, 0, 0, 0, 1000.0), -24);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace qrv500::test
