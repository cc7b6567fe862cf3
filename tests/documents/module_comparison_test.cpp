#include "document/module_comparison.h"

#include <gtest/gtest.h>

#include "named_case.h"

#include "document_types.h"
#include "filter/filter_document.h"
#include "module_arithmetic/frequency_synthesis.h"
#include "straingage/strain_gage_document.h"

namespace qrv500::documents {
namespace {

using qrv500::test::operator<<;

template <class Family>
struct Pair {
  std::unique_ptr<Document> file_holder;
  std::unique_ptr<Document> module_holder;
  Family& file;
  Family& module;
};

template <class Family>
Pair<Family> NewPair(int model) {
  auto file = NewDocument(model);
  auto module = NewDocument(model);
  auto& file_ref = dynamic_cast<Family&>(*file);
  auto& module_ref = dynamic_cast<Family&>(*module);
  return {std::move(file), std::move(module), file_ref, module_ref};
}

std::vector<std::string> Paths(const std::vector<FieldDifference>& differences) {
  std::vector<std::string> paths;
  for (const auto& difference : differences) paths.push_back(difference.path);
  return paths;
}

using Strings = std::vector<std::string>;

TEST(ModuleComparison, NewFilterDocumentMatchesItsModule) {
  // 1000 Hz Elliptic on its own generator is word 0x017A0634 behind divide by 16,
  // which reads back as exactly 1000 Hz.
  auto docs = NewPair<FilterDocument>(521);
  EXPECT_TRUE(CompareWithModule(docs.file, docs.module).empty());
}

TEST(ModuleComparison, NamesEachFieldThatDiffersInWords) {
  auto docs = NewPair<FilterDocument>(521);
  docs.module.m_nGain[2] = 6;
  docs.module.m_nCoupling = 1;
  docs.module.m_dFc[5] = 1000.5;
  const auto differences = CompareWithModule(docs.file, docs.module);
  ASSERT_EQ(Paths(differences), (Strings{"coupling", "channels[2].gain", "channels[5].cutoff_hz"}));
  EXPECT_EQ(differences[0].file_text, "DC");
  EXPECT_EQ(differences[0].module_text, "AC");
  EXPECT_EQ(differences[1].file_text, "1");
  EXPECT_EQ(differences[1].module_text, "100");
}

TEST(ModuleComparison, FieldsTheModuleNeverReportsAreNotCompared) {
  auto docs = NewPair<StrainGageDocument>(531);
  docs.file.m_nBiteEnable = 1;
  docs.file.m_nBiteChannel = 5;
  docs.file.m_nAutoZero = {1, 1, 0, 1};
  docs.file.m_nBoardNumber = 2;
  EXPECT_TRUE(CompareWithModule(docs.file, docs.module).empty());
}

struct StrainCutoffCase {
  const char* name;
  int model;
  double in_file;
  double reported;
  bool differs;
};

class ComparisonStrainGageCutoff : public ::testing::TestWithParam<StrainCutoffCase> {};

// The code is the integer part of Fc * 16 / scale; the module reports it to 4 steps.
TEST_P(ComparisonStrainGageCutoff, ComparedAtTheModulesResolution) {
  auto docs = NewPair<StrainGageDocument>(GetParam().model);
  docs.file.m_dFc.fill(GetParam().in_file);
  docs.module.m_dFc.fill(GetParam().reported);
  docs.module.m_dFc[2] = docs.file.m_dFc[2] = 0.0;  // code 0 on every model
  const Strings differing{"channels[0].cutoff_hz", "channels[1].cutoff_hz", "channels[3].cutoff_hz"};
  EXPECT_EQ(Paths(CompareWithModule(docs.file, docs.module)), GetParam().differs ? differing : Strings{});
}

INSTANTIATE_TEST_SUITE_P(
    Cutoffs, ComparisonStrainGageCutoff,
    ::testing::Values(
        // 1001 Hz is code 3203, reported as 3200: 1000 Hz.
        StrainCutoffCase{"WithinFourSteps", 531, 1001.0, 1000.0, false},
        StrainCutoffCase{"OneReportStepOff", 531, 1001.0, 998.75, true},
        StrainCutoffCase{"Exact", 532, 1275.0, 1275.0, false},
        // 533: 11.573125 Hz a step; 1000 Hz is code 86, reported as 84: 972.1425 Hz.
        StrainCutoffCase{"CoarseScale", 533, 1000.0, 84 * 185.17 / 16, false},
        StrainCutoffCase{"CoarseScaleTakenAsWritten", 533, 1000.0, 1000.0, true}),
    qrv500::test::CaseName());

TEST(ComparisonFilterCutoff, ExternalClockIsNotCompared) {
  auto docs = NewPair<FilterDocument>(521);
  docs.file.m_nClockSource[4] = docs.module.m_nClockSource[4] = 10;  // External Clock 2
  docs.module.m_dFc[4] = 12345.0;
  EXPECT_TRUE(CompareWithModule(docs.file, docs.module).empty());
}

TEST(ComparisonFilterCutoff, ChannelsSharingAGeneratorReportItsLastProgrammedClock) {
  auto docs = NewPair<FilterDocument>(521);
  // Channel 5 on Clock 1 programs generator 1 after channel 1 did, so both channels
  // then report channel 5's clock: 2000 Hz.
  docs.file.m_nClockSource[5] = docs.module.m_nClockSource[5] = 1;
  docs.file.m_dFc[5] = 2000.0;
  docs.module.m_dFc[5] = 2000.0;
  docs.module.m_dFc[1] = 2000.0;
  EXPECT_TRUE(CompareWithModule(docs.file, docs.module).empty());

  docs.module.m_dFc[1] = 1000.0;
  EXPECT_EQ(Paths(CompareWithModule(docs.file, docs.module)), Strings{"channels[1].cutoff_hz"});
}

// The cut-off that a filter module's document holds for a channel after reading a
// generator programmed for filter_clock_hz.
double ReadBackOf(double filter_clock_hz, int filter_type) {
  const double ratio = filter::ClockRatio(filter_type);
  return filter::CutoffThatReports(filter::ReportedCutoffOfClock(filter_clock_hz, ratio), ratio);
}

struct FilterCutoffCase {
  const char* name;
  int filter_type;
  double in_file;             // channel 3, on Clock 3
  double module_programmed;   // the cut-off that the module's generator was programmed for
  const char* file_text;      // nullptr: no difference
  const char* module_text;
};

class ComparisonFilterCutoffDifference : public ::testing::TestWithParam<FilterCutoffCase> {};

TEST_P(ComparisonFilterCutoffDifference, OnlyWhatTheModuleReports) {
  const FilterCutoffCase& c = GetParam();
  auto docs = NewPair<FilterDocument>(521);
  docs.file.m_nFilterType[3] = docs.module.m_nFilterType[3] = c.filter_type;
  docs.file.m_dFc[3] = c.in_file;
  docs.module.m_dFc[3] = ReadBackOf(filter::ClockRatio(c.filter_type) * c.module_programmed, c.filter_type);
  const auto differences = CompareWithModule(docs.file, docs.module);
  if (!c.file_text) {
    EXPECT_EQ(Paths(differences), Strings{});
    return;
  }
  ASSERT_EQ(Paths(differences), Strings{"channels[3].cutoff_hz"});
  EXPECT_EQ(differences[0].file_text, c.file_text);
  EXPECT_EQ(differences[0].module_text, c.module_text);
}

// 3124.90 Hz Elliptic reaches a VCO frequency over the top of its octave: the module
// reports 3125.65, and 3125.65 itself would program 3125.11. 600000 Hz reports 600356.57,
// which no word reaches from the report.
INSTANTIATE_TEST_SUITE_P(
    , ComparisonFilterCutoffDifference,
    ::testing::Values(
        FilterCutoffCase{"Same", 0, 1000.0, 1000.0, nullptr, nullptr},
        FilterCutoffCase{"RoundingOfTheSameClock", 0, 1000.0 * (1 + 1e-13), 1000.0, nullptr, nullptr},
        FilterCutoffCase{"Other", 0, 2000.0, 1000.0, "2000.00", "1000.00"},
        FilterCutoffCase{"ProgrammedUnderAnOctaveTop", 0, 3124.90, 3124.90, nullptr, nullptr},
        FilterCutoffCase{"ReadBackOfAnOctaveTop", 0, ReadBackOf(50 * 3124.90, 0), 3124.90, nullptr, nullptr},
        FilterCutoffCase{"ReportTypedIn", 0, 3125.65, 3124.90, "3125.65 (reported as 3125.11)", "3125.65"},
        FilterCutoffCase{"ReadBackLinearPhase", 1, ReadBackOf(100 * 1562.41, 1), 1562.41, nullptr, nullptr},
        FilterCutoffCase{"ProgrammedAtTheRangeTop", 0, 600000.0, 600000.0, nullptr, nullptr},
        FilterCutoffCase{"ReadBackOfTheRangeTop", 1, ReadBackOf(30e6, 1), 300000.0, nullptr, nullptr}),
    qrv500::test::CaseName());

// Channel 1 (Elliptic) and channel 5 (Linear Phase) on Clock 1, which channel 5 programs
// last: a module read back matches both that document and itself.
TEST(ComparisonFilterCutoff, ReadBackOfAGeneratorSharedByBothTypes) {
  auto docs = NewPair<FilterDocument>(521);
  for (auto* document : {&docs.file, &docs.module}) {
    document->m_nClockSource[5] = 1;
    document->m_nFilterType[5] = 1;
  }
  docs.file.m_dFc[5] = 1562.41;
  const double clock = 100 * 1562.41;
  docs.module.m_dFc[1] = ReadBackOf(clock, 0);
  docs.module.m_dFc[5] = ReadBackOf(clock, 1);
  EXPECT_EQ(Paths(CompareWithModule(docs.file, docs.module)), Strings{});
  EXPECT_EQ(Paths(CompareWithModule(docs.module, docs.module)), Strings{});
}

}  // namespace
}  // namespace qrv500::documents
