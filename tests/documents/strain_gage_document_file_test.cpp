/*
 * Opens and saves strain gage documents through scratch files and compares the fields or the raw
 * bytes with a hand-built record. The record is 160 bytes: six ints, four double cut-offs and 26
 * ints, with no model number among them, so the file extension has to pick the model. Loading
 * keeps values within their limits, replaces the others, lists each replacement in a FileResult
 * and marks the document modified. The last test works in memory alone, on copying one gain to the
 * other channels.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "document/field_table.h"
#include "document_types.h"
#include "named_case.h"
#include "open_as.h"
#include "record_bytes.h"
#include "straingage/strain_gage_documents.h"

namespace qrv500::documents {
namespace {

using test::Bytes;
using test::ReadFile;
using test::RecordBytes;
using test::ScratchFolder;
using test::WriteFile;

// A new 531's file: bytes 0-23 zero, 1000.0 four times, bytes 56-159 zero.
Bytes NewStrainGageRecord() { return RecordBytes().Int(0, 6).Double(1000.0, 4).Int(0, 26).bytes(); }

class StrainGageDocumentNewFile : public ::testing::TestWithParam<StrainGageModel> {};

// Nothing is set between NewDocument and the save, so the file shows the starting values
// themselves. One expected record serves each model in kStrainGageModels: a new file differs
// between them in its extension, not in its bytes.
TEST_P(StrainGageDocumentNewFile, SavesTheNewValuesRecord) {
  const StrainGageModel& model = GetParam();
  ScratchFolder folder;
  const auto path = folder / ("new" + std::string(model.identity.extension));
  const auto document = NewDocument(model.identity.model_number);
  ASSERT_TRUE(document);
  ASSERT_TRUE(document->OnSaveDocument(path).ok());
  EXPECT_EQ(ReadFile(path), NewStrainGageRecord());
}

INSTANTIATE_TEST_SUITE_P(StrainGageDocumentModels, StrainGageDocumentNewFile,
                         ::testing::ValuesIn(kStrainGageModels), [](const auto& info) {
                           return std::to_string(info.param.identity.model_number);
                         });

// Neighbouring values mostly differ, so that swapped channels would show: gain goes in as 9, 8, 7,
// 6. The values are legal for a 532, because a replaced value would hide which offset it was read
// from.
TEST(StrainGageDocumentFile, LoadsEveryFieldFromItsOffset) {
  ScratchFolder folder;
  RecordBytes record;
  record.Int(7).Int(2);
  record.Int(9).Int(8).Int(7).Int(6);  // gain
  record.Double(5.0).Double(10.0).Double(1275.0).Double(1279.6875);
  record.Int(1).Int(3).Int(1);         // coupling, output channel, mode
  record.Int(3).Int(2).Int(1).Int(0);  // excitation
  record.Int(1).Int(0).Int(1).Int(0);  // excitation enable
  record.Int(0).Int(1).Int(1).Int(0);  // bypass
  record.Int(2).Int(1).Int(0).Int(2);  // calibration
  record.Int(1).Int(1).Int(0).Int(1);  // automatic zero
  record.Int(6).Int(1).Int(1);         // BITE channel, selector, enable
  WriteFile(folder / "s.532", record.bytes());
  FileResult result;
  const auto document = test::OpenAs<StrainGageDocument>(folder / "s.532", &result);
  ASSERT_TRUE(document) << result.error;
  EXPECT_TRUE(result.corrections.empty());
  EXPECT_EQ(document->Model().identity.model_number, 532);
  EXPECT_EQ(document->m_nChassisAddress, 7);
  EXPECT_EQ(document->m_nBoardNumber, 2);
  EXPECT_EQ(document->m_nGain, (std::array<int, 4>{9, 8, 7, 6}));
  EXPECT_EQ(document->m_dFc, (std::array<double, 4>{5.0, 10.0, 1275.0, 1279.6875}));
  EXPECT_EQ(document->m_nCoupling, 1);
  EXPECT_EQ(document->m_nOutputChannel, 3);
  EXPECT_EQ(document->m_nOutputMode, 1);
  EXPECT_EQ(document->m_nExcitation, (std::array<int, 4>{3, 2, 1, 0}));
  EXPECT_EQ(document->m_nExcitationEnable, (std::array<int, 4>{1, 0, 1, 0}));
  EXPECT_EQ(document->m_nBypass, (std::array<int, 4>{0, 1, 1, 0}));
  EXPECT_EQ(document->m_nCalibration, (std::array<int, 4>{2, 1, 0, 2}));
  EXPECT_EQ(document->m_nAutoZero, (std::array<int, 4>{1, 1, 0, 1}));
  EXPECT_EQ(document->m_nBiteChannel, 6);
  EXPECT_EQ(document->m_nBiteSelector, 1);
  EXPECT_EQ(document->m_nBiteEnable, 1);
}

TEST(StrainGageDocumentFile, UneditedOpenAndSaveReproducesTheFile) {
  ScratchFolder folder;
  // The fixed seed draws the same records on each run with a given standard library, so a failing
  // round can be repeated.
  std::mt19937 random(531);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const auto index = [&](int top) { return std::uniform_int_distribution<int>(0, top)(random); };
    RecordBytes record;
    record.Int(index(255)).Int(index(255));
    for (int c = 0; c < 4; ++c) record.Int(index(9));
    // Staying under 1279 Hz keeps each cut-off below the first code that does not fit, 1280 x 16 /
    // 5 = 4096. A value beyond that would be corrected on loading and the saved bytes would no
    // longer match.
    for (int c = 0; c < 4; ++c)
      record.Double(std::uniform_real_distribution<double>(0.0, 1279.0)(random));
    record.Int(index(1)).Int(index(3)).Int(index(2));  // the form lists output channels 0-3
    for (int c = 0; c < 4; ++c) record.Int(index(3));
    for (int c = 0; c < 4; ++c) record.Int(index(1));
    for (int c = 0; c < 4; ++c) record.Int(index(1));
    for (int c = 0; c < 4; ++c) record.Int(index(2));
    for (int c = 0; c < 4; ++c) record.Int(index(1));
    record.Int(index(7)).Int(index(1)).Int(index(1));
    WriteFile(folder / "a.531", record.bytes());
    const auto document = test::OpenAs<StrainGageDocument>(folder / "a.531");
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->IsModified());
    // Saving under a second name means the comparison cannot be met by the input file simply being
    // left as it was.
    ASSERT_TRUE(document->OnSaveDocument(folder / "b.531").ok());
    EXPECT_EQ(ReadFile(folder / "b.531"), record.bytes());
  }
}

// Each group mixes bad values with good ones, so the report has to name the right channel. Address
// and board are clamped to 255, on/off fields turn 2, 3 or -1 into On, and choices such as gain,
// excitation and output channel fall back to index 0. The BITE selector goes to 0 too, although
// its legal values are 0 and 1.
TEST(StrainGageDocumentFile, ValuesOutsideTheirLimitsAreCorrectedAsTheFormsWouldAndReported) {
  ScratchFolder folder;
  RecordBytes record;
  record.Int(300).Int(256);             // address and board: bytes
  record.Int(10).Int(0).Int(0).Int(0);  // gain 0
  record.Double(1000.0, 4);
  record.Int(2).Int(8).Int(-1);         // coupling, output channel, mode
  record.Int(0).Int(4).Int(0).Int(0);   // excitation 1
  record.Int(0).Int(0).Int(2).Int(0);   // excitation enable 2
  record.Int(0).Int(0).Int(0).Int(-1);  // bypass 3
  record.Int(3).Int(0).Int(0).Int(0);   // calibration 0
  record.Int(1).Int(2).Int(0).Int(-1);  // automatic zero 1 and 3
  record.Int(8).Int(5).Int(3);          // BITE channel, selector and enable
  WriteFile(folder / "bad.534", record.bytes());
  FileResult result;
  const auto document = test::OpenAs<StrainGageDocument>(folder / "bad.534", &result);
  ASSERT_TRUE(document);
  EXPECT_TRUE(document->IsModified());
  // The strings are compared in report order, which is not record order: the channel fields come
  // before coupling, and the output connector before the output channel. New values appear as
  // labels, so excitation 4 is "set to 2" in the text while index 0 is stored.
  EXPECT_EQ(test::Described(result.corrections),
            (std::vector<std::string>{
                "Chassis Address: 300 is above 255; set to 255",
                "Board Number: 256 is above 255; set to 255",
                "Channel 0 Gain: 10 is not a gain; set to 1",
                "Channel 1 Excitation Voltage: 4 is not an excitation voltage; set to 2",
                "Channel 2 Enable: 2 is not 0 or 1 and counts as On; set to On",
                "Channel 3 Bypass Filter: -1 is not 0 or 1 and counts as On; set to On",
                "Channel 0 Calibration Shunt Resistor: 3 is not a calibration shunt; set to Off",
                "Calibrate Channel 1: 2 is not 0 or 1 and counts as On; set to On",
                "Calibrate Channel 3: -1 is not 0 or 1 and counts as On; set to On",
                "Coupling: 2 is not 0 or 1 and counts as AC; set to AC",
                "Output Connector: -1 is not an output mode; set to 534 Parallel",
                "Output Channel: 8 is not one of 0 to 3; set to 0",
                "BITE Enable: 3 is not 0 or 1 and counts as On; set to On",
                "BITE Selector: 5 is not 0 or 1; set to 0",
                "BITE Channel: 8 is not one of 0 to 7; set to 0",
            }));
  // The stored numbers are checked as well, since the report shows only labels: On has to be
  // stored as 1, whether the file held 2 or -1.
  EXPECT_EQ(document->m_nAutoZero, (std::array<int, 4>{1, 1, 0, 1}));
  EXPECT_EQ(document->m_nExcitationEnable, (std::array<int, 4>{0, 0, 1, 0}));
  EXPECT_EQ(document->m_nBypass, (std::array<int, 4>{0, 0, 0, 1}));
  EXPECT_EQ(document->m_nBiteEnable, 1);
  EXPECT_EQ(document->m_nCoupling, 1);
  EXPECT_EQ(document->m_nChassisAddress, 255);
  EXPECT_EQ(document->m_nBoardNumber, 255);
  EXPECT_EQ(document->m_nGain[0], 0);
  EXPECT_EQ(document->m_nExcitation[1], 0);
  EXPECT_EQ(document->m_nOutputChannel, 0);
}

// A kept cut-off loads without a correction and saves back bit for bit; any other is replaced by
// one of the module's limits.
struct CutoffCase {
  const char* name;
  int model;
  double hz;
  bool kept;
};

// The module takes the integer part of Fc * 16 / scale as a 12-bit code.
const CutoffCase kCutoffCases[] = {
    {"HighestCodeOn531", 531, 1279.6875, true},   // code 4095
    {"CodeOver12BitsOn531", 531, 1280.0, false},  // 4096 would be sent as 0
    {"ZeroOn532", 532, 0.0, true},
    {"NegativeZero", 531, -0.0, true},
    {"Negative", 532, -0.01, false},
    {"HighestCodeOn533", 533, 47400.0, true},      // 4095.69
    {"CodeOver12BitsOn534", 534, 47410.0, false},  // 4096.5
    {"Huge", 533, 1e300, false},
    {"NaN", 531, std::numeric_limits<double>::quiet_NaN(), false},
    {"Infinity", 534, std::numeric_limits<double>::infinity(), false},
};

class StrainGageDocumentCutoff : public ::testing::TestWithParam<CutoffCase> {};

// Channel 2 carries the tested cut-off and the other three a legal 1000 Hz. On a 531, 1279.6875 x
// 16 / 5 is 4095 and stays; 1280 gives 4096, which needs a thirteenth bit, and is replaced.
TEST_P(StrainGageDocumentCutoff, KeptOnlyWhenItsCodeFits) {
  const CutoffCase& test = GetParam();
  ScratchFolder folder;
  const auto path = folder / ("c." + std::to_string(test.model));
  Bytes record =
      RecordBytes().Int(0, 6).Double(1000.0, 2).Double(test.hz).Double(1000.0).Int(0, 26).bytes();
  WriteFile(path, record);
  FileResult result;
  const auto document = test::OpenAs<StrainGageDocument>(path, &result);
  ASSERT_TRUE(document);
  if (test.kept) {
    EXPECT_TRUE(result.corrections.empty());
    ASSERT_TRUE(document->OnSaveDocument(path).ok());
    // Comparing bytes is stricter than comparing doubles: -0.0 equals 0.0 as a number, but here
    // its sign bit has to survive.
    EXPECT_EQ(ReadFile(path), record);
  } else {
    ASSERT_EQ(result.corrections.size(), 1u);
    EXPECT_EQ(result.corrections[0].field, "m_dFc");
    EXPECT_EQ(result.corrections[0].channel, 2);
    // The nearer end of what the module takes; a NaN rises to the bottom as in the form.
    const Limits module = document->FieldTable().module_cutoff_limits(*document, 2);
    // A NaN compares false with max and so expects min, as -0.01 does; 1e300 and infinity are
    // above max and expect max.
    EXPECT_EQ(document->m_dFc[2], test.hz > module.max ? module.max : module.min);
  }
}

INSTANTIATE_TEST_SUITE_P(StrainGageDocumentLimits, StrainGageDocumentCutoff,
                         ::testing::ValuesIn(kCutoffCases),
                         qrv500::test::CaseName());

// SetSameGain spreads the gain of channel 0 over the other channels and leaves the excitations
// alone. It does not mark the document modified, so a caller that wants the change noticed has to
// do that itself.
TEST(StrainGageDocumentSame, CopiesChannelZeroGainOnly) {
  CQRV533Doc document;
  document.OnNewDocument();
  document.m_nGain = {7, 1, 2, 3};
  document.m_nExcitation = {1, 2, 3, 0};
  document.SetSameGain();
  EXPECT_EQ(document.m_nGain, (std::array<int, 4>{7, 7, 7, 7}));
  EXPECT_EQ(document.m_nExcitation, (std::array<int, 4>{1, 2, 3, 0}));
  EXPECT_FALSE(document.IsModified());
}

}  // namespace
}  // namespace qrv500::documents
