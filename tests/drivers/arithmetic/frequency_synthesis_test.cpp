/*
 * Checks how a filter clock becomes the 32-bit word that programs the clock generator, and how a
 * word becomes a cut-off again. The clock is the cut-off times a ratio of 50 or 100; a prescaler
 * divisor, a factor of 4 and a power of two lift it into the 40 to 120 MHz VCO range, where the
 * nearest reference x feedback / divider is searched. Fixed cases pin each step. Random clocks and
 * octave edges then test the steps together, up to the rule that a reported cut-off can be
 * programmed back to the same report.
 */
#include "module_arithmetic/frequency_synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>
#include "named_case.h"

namespace qrv500::filter {
namespace {

using test::operator<<;

constexpr double kLowestClockHz = 19.073486328125;  // 40 MHz / (4 * 4096 * 128)
constexpr double kHighestClockHz = 30e6;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct WordFields {
  int reference_divider;
  int octaves;
  int feedback;
  int band;
};

// Undoes the packing, which stores the reference divider less 2 and the feedback less 3. In
// 0x017A0634 the low seven bits are 0x34 = 52, so divider 54, and bits 16 to 22 are 0x7A = 122, so
// feedback 125.
WordFields FieldsOf(std::uint32_t word) {
  using namespace word_field;
  return {static_cast<int>(kReferenceDivider.Get(word)) + 2,
          static_cast<int>(kOctaves.Get(word)), static_cast<int>(kFeedback.Get(word)) + 3,
          static_cast<int>(kBand.Get(word))};
}

struct PrescalerCase {
  const char* name;
  double filter_clock_hz;
  int code;
};

class FilterPrescalerRule : public ::testing::TestWithParam<PrescalerCase> {};

// A clock exactly on a threshold gets the higher code. NaN, which compares false with any number,
// has to end at code 3 like zero and negative clocks.
TEST_P(FilterPrescalerRule, ThresholdTakesTheLargerDivisor) {
  EXPECT_EQ(PrescalerCode(GetParam().filter_clock_hz), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    , FilterPrescalerRule,
    ::testing::Values(PrescalerCase{"Above160k", 160000.001, 0},
                      PrescalerCase{"Exactly160k", 160000.0, 1},
                      PrescalerCase{"Above10k", 10000.001, 1},
                      PrescalerCase{"Exactly10k", 10000.0, 2},
                      PrescalerCase{"Above625", 625.001, 2},
                      PrescalerCase{"Exactly625", 625.0, 3},
                      PrescalerCase{"Zero", 0.0, 3}, PrescalerCase{"Negative", -1e6, 3},
                      PrescalerCase{"NaN", kNaN, 3}, PrescalerCase{"Infinite", kInfinity, 0}),
    test::CaseName());

struct WordCase {
  const char* name;
  double filter_clock_hz;
  std::uint32_t word;
};

class FilterSynthesisWord : public ::testing::TestWithParam<WordCase> {};

// For 50 kHz, 50000 x 16 x 4 x 2^4 is 51.2 MHz, which 125 x 22.1184 MHz / 54 meets exactly. Clocks
// outside the range, NaN and infinities give 0, which no usable word can equal because it has a
// bit that is always set.
TEST_P(FilterSynthesisWord, IsTheExpectedWord) {
  EXPECT_EQ(SynthesisWord(GetParam().filter_clock_hz), GetParam().word)
      << std::hex << SynthesisWord(GetParam().filter_clock_hz);
}

// 1000 Hz Elliptic: divide by 16, k 4, n 125, l 54, band 2. 200 kHz Elliptic: k 0,
// n 85, l 47, band 0. 1 Hz Linear Phase: divide by 4096, k 5, n 128 (64/27 gives the
// same VCO frequency and loses to the larger n), l 54, band 2.
INSTANTIATE_TEST_SUITE_P(
    , FilterSynthesisWord,
    ::testing::Values(WordCase{"Cutoff1000HzElliptic", 50000.0, 0x017A0634},
                      WordCase{"Cutoff200kHzElliptic", 10e6, 0x0052042D},
                      WordCase{"Cutoff1HzLinearPhase", 100.0, 0x017D06B4},
                      WordCase{"JustAbove30MHz", std::nextafter(kHighestClockHz, kInfinity), 0},
                      WordCase{"At19Hz", 19.0, 0},
                      WordCase{"JustBelowLowest", std::nextafter(kLowestClockHz, 0.0), 0},
                      WordCase{"Zero", 0.0, 0}, WordCase{"Negative", -50000.0, 0},
                      WordCase{"NaN", kNaN, 0}, WordCase{"Infinite", kInfinity, 0},
                      WordCase{"NegativeInfinite", -kInfinity, 0}),
    test::CaseName());

// The documents judge cut-offs by these two: they must be the ends found above.
TEST(FilterSynthesisRange, PublishedEndsAreTheWordsEnds) {
  EXPECT_EQ(kLowestFilterClockHz, kLowestClockHz);
  EXPECT_EQ(kHighestFilterClockHz, kHighestClockHz);
}

struct EdgeCase {
  const char* name;
  double filter_clock_hz;
  int octaves;
};

class FilterSynthesisRangeEdge : public ::testing::TestWithParam<EdgeCase> {};

// The word is checked before it is unpacked, as the fields of kNoFrequencyWord would mean nothing.
// At the lowest clock, 19.07 Hz x 4096 x 4 x 2^7 is exactly 40 MHz.
TEST_P(FilterSynthesisRangeEdge, IsSynthesised) {
  const std::uint32_t word = SynthesisWord(GetParam().filter_clock_hz);
  ASSERT_NE(word, kNoFrequencyWord);
  EXPECT_EQ(FieldsOf(word).octaves, GetParam().octaves);
}

INSTANTIATE_TEST_SUITE_P(
    , FilterSynthesisRangeEdge,
    ::testing::Values(EdgeCase{"Exactly30MHz", kHighestClockHz, 0},  // VCO 120 MHz exactly
                      EdgeCase{"At19Point5Hz", 19.5, 7},
                      EdgeCase{"ExactlyLowest", kLowestClockHz, 7}),
    test::CaseName());

// 94 / 52 and 47 / 26 are the same ratio and give identical doubles, so distance cannot decide
// between them and the tie rule has to.
TEST(FilterSynthesisSearch, EqualVcoFrequenciesKeepTheLargerFeedback) {
  const double vco = 94 * kReferenceHz / 52;
  ASSERT_EQ(vco, 47 * kReferenceHz / 26);
  const SynthesisCandidate best = NearestCandidate(vco);
  EXPECT_EQ(best.feedback, 94);
  EXPECT_EQ(best.reference_divider, 52);
}

// Feedback 130 is stored as 127, the largest seven-bit value, so an offset wrong by one could
// spill into the band field. Four times this clock is about 52.3 MHz, already in the VCO range
// without an octave step.
TEST(FilterSynthesisSearch, TopFeedbackMultiplierSurvivesTheWord) {
  const double filter_clock = 130 * kReferenceHz / 55 / 4;  // above 160 kHz: divide by 1
  const std::uint32_t word = SynthesisWord(filter_clock);
  EXPECT_EQ(FieldsOf(word).feedback, 130);
  EXPECT_EQ(FieldsOf(word).reference_divider, 55);
  EXPECT_DOUBLE_EQ(CutoffOfWord(word, 1.0, 1.0), filter_clock);
}

struct BandCase {
  const char* name;
  double vco_hz;
  int band;
};

class FilterVcoBand : public ::testing::TestWithParam<BandCase> {};

// A frequency on a threshold already belongs to the band that starts there: 42.5 MHz is band 1,
// 42.4999 MHz still band 0.
TEST_P(FilterVcoBand, IsTheLastThresholdReached) {
  EXPECT_EQ(VcoBand(GetParam().vco_hz), GetParam().band);
}

INSTANTIATE_TEST_SUITE_P(
    , FilterVcoBand,
    ::testing::Values(BandCase{"Lowest", 40e6, 0}, BandCase{"BelowSecond", 42.4999e6, 0},
                      BandCase{"OnSecond", 42.5e6, 1}, BandCase{"Example", 51.2e6, 2},
                      BandCase{"On105", 105e6, 12}, BandCase{"Below125", 124.9999e6, 13},
                      BandCase{"On125", 125e6, 14}, BandCase{"Top", 261e6, 14}),
    test::CaseName());

struct DecodeCase {
  const char* name;
  std::uint32_t word;
  double divisor;
  double ratio;
  double cutoff_hz;
};

class FilterFrequencyDecoding : public ::testing::TestWithParam<DecodeCase> {};

// The VCO frequency is divided by 4, by two to the power of octaves, by the divisor and by the
// ratio: for 0x017A0634, 51.2 MHz / 4 / 16 / 16 / 50 = 1000 Hz. The divisor is an argument because
// the word does not hold it.
TEST_P(FilterFrequencyDecoding, GivesTheCutoff) {
  const DecodeCase& c = GetParam();
  EXPECT_NEAR(CutoffOfWord(c.word, c.divisor, c.ratio), c.cutoff_hz, c.cutoff_hz * 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    , FilterFrequencyDecoding,
    ::testing::Values(DecodeCase{"Cutoff1000Hz", 0x017A0634, 16, 50, 1000.0},
                      DecodeCase{"Cutoff1HzLinearPhase", 0x017D06B4, 4096, 100, 1.0},
                      // 85 x 22.1184 MHz / 47 / 4 / 50
                      DecodeCase{"Cutoff200kHz", 0x0052042D, 1, 50, 200006.80851063829}),
    test::CaseName());

// Every VCO frequency the search can choose from, ascending.
std::vector<double> AllCandidateVcoFrequencies() {
  std::vector<double> all;
  for (int n = kFeedbackMin; n <= kFeedbackMax; ++n)
    for (int l = kReferenceDividerMin; l <= kReferenceDividerMax; ++l)
      all.push_back(n * kReferenceHz / l);
  // The binary search in the property test needs this order. Equal ratios such as 94 / 52 and 47 /
  // 26 stay in as duplicates.
  std::sort(all.begin(), all.end());
  return all;
}

// The filter clock scaled up into the 40 to 120 MHz octave, as the generator sees it.
double TargetVco(double filter_clock_hz, int octaves) {
  return kPrescalerDivisors[PrescalerCode(filter_clock_hz)] * filter_clock_hz * 4 *
         std::ldexp(1.0, octaves);
}

TEST(FilterSynthesisProperty, EveryWordDecodesWithinOneSearchStep) {
  const std::vector<double> candidates = AllCandidateVcoFrequencies();
  std::mt19937_64 random(20240521);
  // Drawing the logarithm gives each decade of the range an equal share; an even draw in Hz would
  // hardly ever fall below 10 kHz.
  std::uniform_real_distribution<double> exponent(std::log(kLowestClockHz),
                                                  std::log(kHighestClockHz));
  std::vector<double> clocks{kLowestClockHz, 625.0, 10000.0, 160000.0, kHighestClockHz};
  for (int i = 0; i < 3000; ++i) clocks.push_back(std::exp(exponent(random)));

  for (double f : clocks) {
    SCOPED_TRACE(testing::Message() << "filter clock " << f << " Hz");
    const std::uint32_t word = SynthesisWord(f);
    ASSERT_NE(word & word_field::kAlwaysSet, 0u);
    ASSERT_EQ(word & 0xF800F800u, 0u);  // bits 11-15 and 27-31 stay clear
    const WordFields fields = FieldsOf(word);
    const double vco = TargetVco(f, fields.octaves);
    ASSERT_GE(vco, kVcoLowHz);
    ASSERT_LE(vco, kVcoHighHz);
    const auto above = std::lower_bound(candidates.begin(), candidates.end(), vco);
    ASSERT_NE(above, candidates.end());
    // The entry before the first one not below vco is truly smaller, even among duplicates, so
    // step is above zero.
    const double step = *above - *std::prev(above);
    const double chosen = fields.feedback * kReferenceHz / fields.reference_divider;
    // A nearest choice lies within half a gap, but next to 40 MHz the lower neighbour is ruled out
    // by the check below, so the whole gap is allowed.
    EXPECT_LE(std::fabs(chosen - vco), step);
    EXPECT_GE(chosen, kVcoLowHz);
    ASSERT_LT(fields.band, 15);
    EXPECT_LE(kVcoBandThresholdsMhz[fields.band] * 1e6, chosen);
    if (fields.band < 14) {
      EXPECT_LT(chosen, kVcoBandThresholdsMhz[fields.band + 1] * 1e6);
    }
    // VCO Hz for each Hz of filter clock, 1024 at 50 kHz; dividing by it turns the VCO step into
    // the error allowed on the clock.
    const double scale = vco / f;
    EXPECT_NEAR(CutoffOfWord(word, kPrescalerDivisors[PrescalerCode(f)], 1.0), f,
                step / scale);
  }
}

// What a channel reports after its generator was programmed for a cut-off.
double ReportAfter(double cutoff_hz, double ratio) {
  return ReportedCutoffOfClock(ratio * cutoff_hz, ratio);
}

struct ReadBackCase {
  const char* name;
  double programmed_hz;
  double ratio;
  double edge_hz;  // the cut-off at the octave or range top it was read from under; 0: none
};

class FilterCutoffReadBack : public ::testing::TestWithParam<ReadBackCase> {};

// A report can lie above the octave it was made in. 3124.90 Hz x 50 is 156245 Hz, and x 16 x 4 x
// 2^3 gives 79.997 MHz; the nearest VCO is 80.0166 MHz, so the report is about 3125.65 Hz.
// Programming that would start from 40 MHz in the next octave and choose another word.
// CutoffThatReports therefore returns a value at or a hair under the edge, 3125 Hz, which leads
// back to the same report.
TEST_P(FilterCutoffReadBack, ProgramsTheModuleBackToItsReport) {
  const ReadBackCase& c = GetParam();
  const double reported = ReportAfter(c.programmed_hz, c.ratio);
  const double kept = CutoffThatReports(reported, c.ratio);
  EXPECT_EQ(ReportAfter(kept, c.ratio), reported);
  if (c.edge_hz == 0.0) {
    EXPECT_EQ(kept, reported);
  } else {
    // The report itself would synthesise the octave below, another word.
    EXPECT_NE(ReportAfter(reported, c.ratio), reported);
    EXPECT_LE(kept, c.edge_hz);
    EXPECT_NEAR(kept, c.edge_hz, c.edge_hz * 1e-12);
  }
}

// VCO 123 x 22.1184 MHz / 34 = 80.0166 MHz is the nearest to a clock just under the top
// of every octave; 130 / 23 x 22.1184 MHz = 120.07 MHz to 30 MHz.
INSTANTIATE_TEST_SUITE_P(
    , FilterCutoffReadBack,
    ::testing::Values(ReadBackCase{"Cutoff1000HzElliptic", 1000.0, 50, 0},
                      ReadBackCase{"Cutoff1HzLinearPhase", 1.0, 100, 0},
                      ReadBackCase{"Cutoff200kHzElliptic", 200000.0, 50, 0},
                      ReadBackCase{"UnderAnOctaveTopElliptic", 3124.90, 50, 3125.0},
                      ReadBackCase{"UnderAnOctaveTopLinearPhase", 1562.41, 100, 1562.5},
                      ReadBackCase{"UnderAnOctaveTopDivideBy1", 99994.48, 100, 100000.0},
                      ReadBackCase{"UnderAnOctaveTopDivideBy4096", 6.1032, 50, 6.103515625},
                      ReadBackCase{"RangeTopElliptic", 600000.0, 50, 600000.0},
                      ReadBackCase{"RangeTopLinearPhase", 300000.0, 100, 300000.0}),
    test::CaseName());

// Every octave top of every prescaler and the top of the range, from just under and
// just over: a report kept as CutoffThatReports gives it programs the same report.
TEST(FilterCutoffReadBackProperty, EveryOctaveEdgeProgramsBackItsReport) {
  std::vector<double> clocks{kHighestClockHz};
  // Halving from 20 MHz ends exactly on the lowest clock, 20 MHz / 2^20, since dividing these
  // doubles by two loses nothing.
  for (double top = 2 * kVcoLowHz / kGeneratorPostDivider; top >= kLowestClockHz; top /= 2)
    clocks.push_back(top);
  for (double ratio : kClockRatios) {
    for (double edge : clocks) {
      for (double clock : {edge * (1 - 1e-6), std::nextafter(edge, 0.0), edge, edge * (1 + 1e-6)}) {
        // Just under the lowest clock and just over the highest there is no word, and so no report
        // to bring back.
        if (SynthesisWord(clock) == kNoFrequencyWord) continue;
        SCOPED_TRACE(testing::Message() << "filter clock " << clock << " Hz, ratio " << ratio);
        const double reported = ReportAfter(clock / ratio, ratio);
        EXPECT_EQ(ReportAfter(CutoffThatReports(reported, ratio), ratio), reported);
      }
    }
  }
}

TEST(FilterCutoffReadBackRange, ValuesWithoutAClockAreKept) {
  // Such values come back unchanged instead of being moved to an edge. NaN is tested apart because
  // it does not equal itself.
  for (double value : {0.0, -5.0, kInfinity}) EXPECT_EQ(CutoffThatReports(value, 50), value);
  EXPECT_TRUE(std::isnan(CutoffThatReports(kNaN, 50)));
}

// The ratio is filter clock over cut-off: a 1000 Hz cut-off needs a 50 kHz clock at index 0 and
// 100 kHz at the other indexes tried.
TEST(FilterClockRatio, FiftyForEllipticHundredOtherwise) {
  EXPECT_EQ(ClockRatio(0), 50.0);
  EXPECT_EQ(ClockRatio(1), 100.0);
  // Only a file or a module gives other indexes; they are not Elliptic.
  EXPECT_EQ(ClockRatio(-1), 100.0);
  EXPECT_EQ(ClockRatio(2), 100.0);
}

}  // namespace
}  // namespace qrv500::filter
