// The documents against the simulated chassis: what reaches the module's registers,
// what a read brings back, and the automatic zero procedure.
#include <gtest/gtest.h>

#include <climits>

#include "filter/filter_documents.h"
#include "named_case.h"
#include "qrv500wcom.h"
#include "simulated_chassis.h"
#include "status_messages.h"
#include "straingage/strain_gage_documents.h"

namespace qrv500::documents {
namespace {

// Runs filter and strain gage documents against one simulated chassis that holds a model 526 on
// board 2 and a model 531 on board 3. The settings tests program a module from one document, read
// it into a second and compare the two; some also look up registers in the simulation itself. The
// partial read tests set a fault after programming, so that the read stops part way. The automatic
// zero tests script how long the module stays busy and replace the clock, so that no real time is
// spent waiting. Communication is initialized before each test body and ended after it.
constexpr int kChassis = 1;
constexpr int kFilterBoard = 2;
constexpr int kStrainBoard = 3;
constexpr std::uint8_t kRefusal = 3;  // an error answer the chassis gives: status -57
constexpr int kRefused = -54 - kRefusal;

class DocumentOnChassis : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so no document runs without
  // communication. The chassis_ member is built before SetUp and destroyed after TearDown, so it
  // outlasts the connection.
  void SetUp() override { ASSERT_EQ(InitializeQRV500Communication(0), 0); }
  void TearDown() override { TerminateQRV500Communication(); }

  // Tests that need an earlier success on the same command call this after it, as the reset test
  // does with command 66.
  void Refuse(std::uint8_t command) {
    chassis_.With([command](sim::Chassis& c) {
      sim::Faults faults;
      faults.errors.push_back({command, kRefusal});
      c.SetFaults(faults);
    });
  }
  // A register is named by the command that writes it (42, 44, 34 to 41), not by the one that
  // reads it back. The value comes from the simulated module rather than from a document's read,
  // so a mistake shared by programming and reading cannot hide. The lambda fills a local by
  // reference, which relies on With running it before returning.
  std::uint64_t Register(int board, std::uint8_t command) {
    std::uint64_t value = 0;
    chassis_.With([&](sim::Chassis& c) { value = c.ModuleAt(kChassis, board)->Register(command); });
    return value;
  }

  // The entries are chassis:board=model and must agree with kChassis, kFilterBoard and
  // kStrainBoard, and with the document classes the tests create.
  qrv500::test::SimulatedChassis chassis_{"1:2=526,1:3=531"};
};

// Every setting different from its neighbours and from the "New" values.
void Distinctive(FilterDocument& document) {
  // The "New" values go in first, so that fields not assigned below, such as the clock sources and
  // reference B, still hold known values.
  document.OnNewDocument();
  document.SetModuleAddress(kChassis, kFilterBoard);
  document.m_nGain = {0, 1, 2, 3, 4, 5, 6, 7};
  document.m_nFilterType = {0, 1, 1, 0, 1, 0, 0, 1};
  document.m_dFc = {1000.0, 250.5, 12000.0, 80000.0, 3.75, 33333.0, 1.0, 40000.0};
  document.m_nReferenceA = 1;
  document.m_nPacerClock = 200;
  document.m_nCoupling = 1;
  document.m_nOutputMode = 1;
  document.m_nOutputChannel = 5;
  document.m_nBiteEnable = 1;
  document.m_nBiteSelector = 1;
  document.m_nBiteChannel = 6;
}

void Distinctive(StrainGageDocument& document) {
  document.OnNewDocument();
  document.SetModuleAddress(kChassis, kStrainBoard);
  document.m_nGain = {3, 9, 0, 5};
  document.m_dFc = {5.0, 1000.0, 1275.0, 640.0};  // codes 16, 3200, 4080, 2048: exact on reading
  document.m_nCoupling = 1;
  document.m_nOutputMode = 2;
  document.m_nOutputChannel = 3;
  document.m_nExcitation = {0, 1, 2, 3};
  document.m_nExcitationEnable = {1, 0, 1, 1};
  document.m_nBypass = {0, 1, 0, 1};
  document.m_nCalibration = {2, 0, 1, 2};
  document.m_nAutoZero = {1, 0, 1, 0};
  document.m_nBiteEnable = 1;
  document.m_nBiteChannel = 2;
}

// Gains, types and clock sources must match exactly, but a cut-off may be off by a thousandth of
// what was sent, for example 0.2505 Hz at 250.5 Hz, because a generator's frequency word need not
// hit the requested clock exactly.
void ExpectSameChannels(const FilterDocument& read, const FilterDocument& sent) {
  EXPECT_EQ(read.m_nGain, sent.m_nGain);
  EXPECT_EQ(read.m_nFilterType, sent.m_nFilterType);
  EXPECT_EQ(read.m_nClockSource, sent.m_nClockSource);
  for (int c = 0; c < kFilterChannels; ++c)
    EXPECT_NEAR(read.m_dFc[c], sent.m_dFc[c], sent.m_dFc[c] * 1e-3) << c;
}

TEST_F(DocumentOnChassis, FilterSettingsReadBackAsProgrammed) {
  CQRV526Doc sent;
  Distinctive(sent);
  ASSERT_EQ(sent.ProgramModule(), 0);
  // Mode 1, output channel 5, BITE on channel 6 (code 0x20, bit 10) with selector 1.
  EXPECT_EQ(Register(kFilterBoard, 42), 0x1561u);

  CQRV526Doc read;
  read.OnNewDocument();
  read.SetModuleAddress(kChassis, kFilterBoard);
  // Neither the 6 that was programmed nor the "New" value, so a read that touched this field would
  // show up below.
  read.m_nBiteChannel = 3;
  ASSERT_EQ(read.ReadModule(), 0);
  EXPECT_TRUE(read.IsModified());
  ExpectSameChannels(read, sent);
  EXPECT_EQ(read.m_nReferenceA, 1);
  EXPECT_EQ(read.m_nReferenceB, 0);
  EXPECT_EQ(read.m_nPacerClock, 200);
  EXPECT_EQ(read.m_nCoupling, 1);
  EXPECT_EQ(read.m_nOutputMode, 1);
  EXPECT_EQ(read.m_nOutputChannel, 5);
  // Never read: the BITE fields and the address.
  EXPECT_EQ(read.m_nBiteEnable, 0);
  EXPECT_EQ(read.m_nBiteSelector, 0);
  EXPECT_EQ(read.m_nBiteChannel, 3);
  EXPECT_EQ(read.m_nChassisAddress, kChassis);
  EXPECT_EQ(read.m_nBoardNumber, kFilterBoard);
}

TEST_F(DocumentOnChassis, FilterReadFailingOnCouplingKeepsWhatItAlreadyRead) {
  CQRV526Doc sent;
  Distinctive(sent);
  ASSERT_EQ(sent.ProgramModule(), 0);
  // Command 59 asks for the coupling. In the read sequence it comes after all channels, the
  // references and the pacer clock, and just before the output settings (58), which are therefore
  // never requested.
  Refuse(59);
  CQRV526Doc read;
  read.OnNewDocument();
  read.SetModuleAddress(kChassis, kFilterBoard);
  // Mode 2 and channel 7 differ from the 1 and 5 in the module, so keeping them proves that the
  // output settings were not read.
  read.m_nOutputMode = 2;
  read.m_nOutputChannel = 7;
  EXPECT_EQ(read.ReadModule(), kRefused);
  // The flag stays clear although the channel fields have already changed: a read marks the
  // document only when the whole sequence succeeds.
  EXPECT_FALSE(read.IsModified());
  ExpectSameChannels(read, sent);
  EXPECT_EQ(read.m_nReferenceA, 1);
  EXPECT_EQ(read.m_nPacerClock, 200);
  EXPECT_EQ(read.m_nCoupling, 0);
  EXPECT_EQ(read.m_nOutputMode, 2);
  EXPECT_EQ(read.m_nOutputChannel, 7);
}

using qrv500::test::operator<<;

// Index c of each array belongs to channel c, and clock_sources[c] is the generator it runs from.
// Channels may share a generator; they are programmed in channel order, so the last one leaves its
// frequency word there.
struct FilterReadBackCase {
  const char* name;
  std::array<int, kFilterChannels> filter_types;
  std::array<int, kFilterChannels> clock_sources;
  std::array<double, kFilterChannels> cutoffs_hz;
};

class FilterReadBackOnChassis : public DocumentOnChassis,
                                public ::testing::WithParamInterface<FilterReadBackCase> {
 protected:
  // The clock select register and every generator's frequency word.
  std::vector<std::uint64_t> ClockRegisters() {
    // Entry 0 is the clock select register, and entry 1 + g is the word of generator g.
    std::vector<std::uint64_t> registers{Register(kFilterBoard, 44)};
    for (std::uint8_t generator = 0; generator < 8; ++generator)
      registers.push_back(Register(kFilterBoard, static_cast<std::uint8_t>(34 + generator)));
    return registers;
  }
};

// A module read into a document and programmed with it again keeps every generator's
// word and prescaler, and reads back into the same document.
TEST_P(FilterReadBackOnChassis, ProgrammedAgainTheModuleStaysAsItWas) {
  CQRV526Doc sent;
  sent.OnNewDocument();
  sent.SetModuleAddress(kChassis, kFilterBoard);
  sent.m_nFilterType = GetParam().filter_types;
  sent.m_nClockSource = GetParam().clock_sources;
  sent.m_dFc = GetParam().cutoffs_hz;
  ASSERT_EQ(sent.ProgramModule(), 0);
  const auto programmed = ClockRegisters();

  CQRV526Doc read;
  read.OnNewDocument();
  read.SetModuleAddress(kChassis, kFilterBoard);
  ASSERT_EQ(read.ReadModule(), 0);
  // Cut-offs are not compared with what was sent, since a shared generator changes them. In the
  // last case channel 5 (Linear Phase, clock 100 times the cut-off) leaves generator 1 at 156241
  // Hz, which channel 1 (Elliptic, 50 times) reads as about 3124.8 Hz instead of 1000.
  EXPECT_EQ(read.m_nFilterType, sent.m_nFilterType);
  EXPECT_EQ(read.m_nClockSource, sent.m_nClockSource);
  // The cut-offs now come from the registers, so programming has to turn each one back into the
  // very same word and prescaler. A value near the top of an octave could otherwise slip into the
  // neighbouring one.
  ASSERT_EQ(read.ProgramModule(), 0);
  EXPECT_EQ(ClockRegisters(), programmed);

  CQRV526Doc again;
  again.OnNewDocument();
  again.SetModuleAddress(kChassis, kFilterBoard);
  ASSERT_EQ(again.ReadModule(), 0);
  // Exact equality is fair here, because both reads convert identical registers.
  EXPECT_EQ(again.m_dFc, read.m_dFc);
}

constexpr std::array<int, kFilterChannels> kOwnClocks{0, 1, 2, 3, 4, 5, 6, 7};
// Empty braces fill the array with 0, which is the Elliptic type; 1 is Linear Phase.
constexpr std::array<int, kFilterChannels> kElliptic{};
constexpr std::array<int, kFilterChannels> kLinearPhase{1, 1, 1, 1, 1, 1, 1, 1};

// Clocks just under the top of an octave reach a VCO frequency above it (80.02 MHz),
// and 30 MHz one above the range (120.07 MHz).
INSTANTIATE_TEST_SUITE_P(
    , FilterReadBackOnChassis,
    ::testing::Values(
        FilterReadBackCase{"Ordinary", {0, 1, 1, 0, 1, 0, 0, 1}, kOwnClocks,
                           {1000.0, 250.5, 12000.0, 80000.0, 3.75, 33333.0, 1.0, 40000.0}},
        FilterReadBackCase{"UnderOctaveTopsElliptic", kElliptic, kOwnClocks,
                           {3124.90, 1562.45, 97.655, 12499.6, 49999.6, 6.1032, 781.24, 100000.0}},
        FilterReadBackCase{"UnderOctaveTopsLinearPhase", kLinearPhase, kOwnClocks,
                           {3124.86, 1562.41, 97.65, 12499.75, 24999.8, 6249.8, 390.62, 0.7629}},
        FilterReadBackCase{"RangeTops", {0, 1, 0, 1, 0, 1, 0, 1}, kOwnClocks,
                           {600000.0, 300000.0, 599990.0, 299995.0, 1000.0, 1000.0, 1000.0, 1000.0}},
        // Generator 1 last programmed by channel 5 (Linear Phase) for channel 1 (Elliptic)
        // too, and generator 0 by channel 7 for channels 0 and 2.
        FilterReadBackCase{"SharedGeneratorsOfBothTypes", {0, 0, 1, 0, 0, 1, 0, 1},
                           {0, 1, 0, 3, 4, 1, 6, 0},
                           {1000.0, 1000.0, 500.0, 3124.9, 1000.0, 1562.41, 1000.0, 299995.0}}),
    qrv500::test::CaseName());

TEST_F(DocumentOnChassis, StrainGageSettingsReadBackAsProgrammed) {
  CQRV531Doc sent;
  Distinctive(sent);
  ASSERT_EQ(sent.ProgramModule(), 0);
  // Mode 2, output channel 3, BITE on channel 2 (code 0x08, bit 9) with selector 0.
  EXPECT_EQ(Register(kStrainBoard, 42), 0xACAu);

  CQRV531Doc read;
  read.OnNewDocument();
  read.SetModuleAddress(kChassis, kStrainBoard);
  // Both settings differ from what was programmed ({1, 0, 1, 0} and selector 0), so a read that
  // overwrote them would be noticed.
  read.m_nAutoZero = {0, 1, 1, 1};
  read.m_nBiteSelector = 1;
  ASSERT_EQ(read.ReadModule(), 0);
  EXPECT_TRUE(read.IsModified());
  EXPECT_EQ(read.m_nGain, sent.m_nGain);
  // These doubles can be compared exactly because each cut-off sent is a whole number of 0.3125 Hz
  // steps: 1275 / 0.3125 is 4080. A value between two steps would come back as that of its code.
  EXPECT_EQ(read.m_dFc, sent.m_dFc);
  EXPECT_EQ(read.m_nCoupling, 1);
  EXPECT_EQ(read.m_nOutputMode, 2);
  EXPECT_EQ(read.m_nOutputChannel, 3);
  EXPECT_EQ(read.m_nExcitation, sent.m_nExcitation);
  EXPECT_EQ(read.m_nExcitationEnable, sent.m_nExcitationEnable);
  EXPECT_EQ(read.m_nBypass, sent.m_nBypass);
  EXPECT_EQ(read.m_nCalibration, sent.m_nCalibration);
  // Never read: the automatic zero choices, the BITE fields and the address.
  EXPECT_EQ(read.m_nAutoZero, (std::array<int, 4>{0, 1, 1, 1}));
  EXPECT_EQ(read.m_nBiteEnable, 0);
  EXPECT_EQ(read.m_nBiteSelector, 1);
  EXPECT_EQ(read.m_nBiteChannel, 0);
  EXPECT_EQ(read.m_nChassisAddress, kChassis);
  EXPECT_EQ(read.m_nBoardNumber, kStrainBoard);
}

TEST_F(DocumentOnChassis, StrainGageReadFailingOnExcitationKeepsWhatItAlreadyRead) {
  CQRV531Doc sent;
  Distinctive(sent);
  ASSERT_EQ(sent.ProgramModule(), 0);
  // Command 50 reads the excitation settings, after the gains, cut-offs and bypass but before the
  // calibration shunts (53). The first refusal leaves both excitation arrays and the shunts as
  // they were.
  Refuse(50);
  CQRV531Doc read;
  read.OnNewDocument();
  read.SetModuleAddress(kChassis, kStrainBoard);
  read.m_nExcitation = {3, 3, 3, 3};
  EXPECT_EQ(read.ReadModule(), kRefused);
  EXPECT_FALSE(read.IsModified());
  EXPECT_EQ(read.m_nGain, sent.m_nGain);
  EXPECT_EQ(read.m_dFc, sent.m_dFc);
  EXPECT_EQ(read.m_nBypass, sent.m_nBypass);
  EXPECT_EQ(read.m_nExcitation, (std::array<int, 4>{3, 3, 3, 3}));
  EXPECT_EQ(read.m_nExcitationEnable, (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(read.m_nCalibration, (std::array<int, 4>{0, 0, 0, 0}));
}

// A clock that moves only when AutoZeroChannel waits, two seconds a wait.
struct FakeTiming {
  AutoZeroTiming::Clock::time_point now{};
  int waits = 0;

  // The default argument takes the limit of a plain AutoZeroTiming, so one test can check the real
  // limit while the others pass a short one.
  AutoZeroTiming Timing(AutoZeroTiming::Clock::duration limit = AutoZeroTiming{}.limit) {
    AutoZeroTiming timing;
    timing.limit = limit;
    // Both lambdas hold this, so the FakeTiming must stay in place and outlive every use of the
    // timing it hands out.
    timing.now = [this] { return now; };
    timing.wait_between_polls = [this] {
      ++waits;
      now += std::chrono::seconds(2);
    };
    return timing;
  }
};

class StrainGageDocumentAutoZero : public DocumentOnChassis {
 protected:
  // The base SetUp comes first because it opens communication. With a 10 second limit and 2
  // seconds a wait, a module that never finishes is given up after five waits.
  void SetUp() override {
    DocumentOnChassis::SetUp();
    document_.OnNewDocument();
    document_.SetModuleAddress(kChassis, kStrainBoard);
    document_.SetAutoZeroTiming(timing_.Timing(std::chrono::seconds(10)));
  }
  // The module answers busy to the first busy_polls status polls and then reports result.
  void Behave(int channel, unsigned busy_polls, std::uint8_t result) {
    chassis_.With([&](sim::Chassis& c) {
      c.ModuleAt(kChassis, kStrainBoard)->SetAutoZero(channel, {busy_polls, result});
    });
  }
  std::vector<int> Starts() {
    std::vector<int> starts;
    chassis_.With(
        [&](sim::Chassis& c) { starts = c.ModuleAt(kChassis, kStrainBoard)->AutoZeroStarts(); });
    return starts;
  }

  // Declared before document_, so it is destroyed after the document whose timing refers to it.
  FakeTiming timing_;
  CQRV531Doc document_;
};

struct AutoZeroCase {
  const char* name;
  unsigned busy_polls;
  std::uint8_t result;
  int status;
  // One wait comes before each poll, so a module that finishes needs busy_polls + 1 waits: 3 busy
  // polls make 4.
  int waits;
};

// Result codes without a status of their own, such as 7 and 255, count as "could not zero". A
// time-exceeded status can come from the module (code 2) or from the limit on this side; the
// number of waits tells the two apart.
const AutoZeroCase kAutoZeroCases[] = {
    {"Zeroed", 0, 0, kStatusOk, 1},
    {"CouldNotZero", 0, 1, kStatusCouldNotZero, 1},
    {"ModuleReportsTimeExceeded", 0, 2, kStatusTimeExceededAbort, 1},
    {"MicroZeroAbort", 0, 4, kStatusMicroZeroAbort, 1},
    {"UnknownResultCode", 0, 7, kStatusCouldNotZero, 1},
    {"HighestResultCode", 0, 255, kStatusCouldNotZero, 1},
    {"BusyThenMacroZeroAbort", 3, 3, kStatusMacroZeroAbort, 4},
    // Busy at 2, 4, 6 and 8 s; the poll at 10 s still busy reaches the limit.
    {"NeverFinishes", UINT_MAX, 0, kStatusTimeExceededAbort, 5},
};

class StrainGageDocumentAutoZeroResult : public StrainGageDocumentAutoZero,
                                         public ::testing::WithParamInterface<AutoZeroCase> {};

TEST_P(StrainGageDocumentAutoZeroResult, PollsUntilTheModuleIsDone) {
  const AutoZeroCase& test = GetParam();
  Behave(2, test.busy_polls, test.result);
  EXPECT_EQ(document_.AutoZeroChannel(2), test.status);
  EXPECT_EQ(timing_.waits, test.waits);
  // Exactly one start, on channel 2: polling must not start the procedure again.
  EXPECT_EQ(Starts(), (std::vector<int>{2}));
  EXPECT_FALSE(document_.IsModified());
}

INSTANTIATE_TEST_SUITE_P(StrainGageDocumentResults, StrainGageDocumentAutoZeroResult,
                         ::testing::ValuesIn(kAutoZeroCases),
                         qrv500::test::CaseName());

TEST_F(StrainGageDocumentAutoZero, GivesUpOnABusyModuleAfter120Seconds) {
  // Replaces the 10 second limit from SetUp with the default one; 120 seconds at 2 seconds a wait
  // gives the 60 waits.
  document_.SetAutoZeroTiming(timing_.Timing());
  Behave(0, UINT_MAX, 0);
  EXPECT_EQ(document_.AutoZeroChannel(0), kStatusTimeExceededAbort);
  EXPECT_EQ(timing_.waits, 60);
}

TEST_F(StrainGageDocumentAutoZero, RefusedStartIsReturnedWithoutPolling) {
  // Command 64 starts the procedure. No waits are counted because its error is returned before the
  // first one.
  Refuse(64);
  EXPECT_EQ(document_.AutoZeroChannel(1), kRefused);
  EXPECT_EQ(timing_.waits, 0);
}

TEST_F(StrainGageDocumentAutoZero, RefusedStatusPollEndsTheWait) {
  Behave(3, UINT_MAX, 0);
  // Command 65 is the status poll. The start still succeeds, so one wait passes before the
  // refusal; ignoring it would keep polling until the limit, five waits in all.
  Refuse(65);
  EXPECT_EQ(document_.AutoZeroChannel(3), kRefused);
  EXPECT_EQ(timing_.waits, 1);
}

TEST_F(StrainGageDocumentAutoZero, ResetReachesTheModule) {
  EXPECT_EQ(document_.ResetAutoZero(), 0);
  int resets = 0;
  chassis_.With(
      [&](sim::Chassis& c) { resets = c.ModuleAt(kChassis, kStrainBoard)->AutoZeroResets(); });
  EXPECT_EQ(resets, 1);
  // Refused only after the first reset has been counted, so the same test covers both the success
  // and the error status.
  Refuse(66);
  EXPECT_EQ(document_.ResetAutoZero(), kRefused);
  EXPECT_FALSE(document_.IsModified());
}

}  // namespace
}  // namespace qrv500::documents
