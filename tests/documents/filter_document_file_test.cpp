/*
 * Checks how filter documents are saved, loaded and corrected, mostly by building a file record
 * byte by byte and comparing it with what the document holds or writes. A record has the chassis
 * address and board number, then eight gains, eight filter types, eight clock sources and eight
 * cut-offs, then nine settings for the whole board. Records go into a scratch folder and are
 * opened through OpenAs, which also hands back the corrections made on loading. The last tests
 * work on documents in memory, without a file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "document/field_table.h"
#include "document_types.h"
#include "filter/filter_documents.h"
#include "named_case.h"
#include "open_as.h"
#include "record_bytes.h"

namespace qrv500::documents {
namespace {

using test::Bytes;
using test::ReadFile;
using test::RecordBytes;
using test::ScratchFolder;
using test::WriteFile;

// NaN compares false with both ends of a range, so a limit check made of less-than and
// greater-than alone would let it through. The infinities do compare, and so end at the nearer
// limit.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A new 521's file: bytes 0-71 zero, the clock sources 0 to 7, 1000.0 eight times, zeros.
Bytes NewFilterRecord(int filter_type) {
  // With 4-byte ints and 8-byte doubles the clock sources start at byte 72, the cut-offs at 104
  // and the nine last settings at 168, and the record ends at 204. The order of the calls is the
  // file layout.
  RecordBytes record;
  record.Int(0, 2).Int(0, 8).Int(filter_type, 8);
  for (int channel = 0; channel < 8; ++channel) record.Int(channel);
  return record.Double(1000.0, 8).Int(0, 9).bytes();
}

class FilterDocumentNewFile : public ::testing::TestWithParam<FilterModel> {};

// The expected bytes are built here and not by a load, so a mistake made alike in saving and
// loading would still show.
TEST_P(FilterDocumentNewFile, SavesTheNewValuesRecord) {
  const FilterModel& model = GetParam();
  ScratchFolder folder;
  const auto path = folder / ("new" + std::string(model.identity.extension));
  const auto document = NewDocument(model.identity.model_number);
  // ASSERT ends the test here on a null document, before the lines below dereference it.
  ASSERT_TRUE(document);
  EXPECT_FALSE(document->IsModified());
  ASSERT_TRUE(document->OnSaveDocument(path).ok());
  // The fixed-response models differ from the 521 only in the filter types, bytes 40-71.
  const int filter_type = model.identity.model_number == 521 ? 0 : 1;
  EXPECT_EQ(ReadFile(path), NewFilterRecord(filter_type));
}

INSTANTIATE_TEST_SUITE_P(FilterDocumentModels, FilterDocumentNewFile,
                         ::testing::ValuesIn(kFilterModels), [](const auto& info) {
                           // The suffix must be unique within the suite and made of letters,
                           // digits or underscores, which a model number is.
                           return std::to_string(info.param.identity.model_number);
                         });

// Every field inside its limits.
Bytes DistinctiveFilterRecord(std::uint32_t seed) {
  // The same seed gives the same record again with the same standard library. The standard fixes
  // the engine's numbers but not how the distributions use them, so another library may build
  // other records.
  std::mt19937 random(seed);
  // Both ends are included, so index(255) covers a whole byte and index(3) picks one of four
  // entries. In the clock source line below, channels 0 and 1 have 0 as their third entry, so they
  // draw 0, 1 or 8.
  const auto index = [&](int top) { return std::uniform_int_distribution<int>(0, top)(random); };
  RecordBytes record;
  record.Int(index(255)).Int(index(255));
  for (int c = 0; c < 8; ++c) record.Int(index(9));
  for (int c = 0; c < 8; ++c) record.Int(index(1));
  // A source the channel can use: a shared generator, its own one, External Clock 0.
  for (int c = 0; c < 8; ++c) record.Int(std::array{0, 1, c < 2 ? 0 : c, 8}[index(3)]);
  // The top of 200000 Hz stays below 300000 Hz, the lower of the two filter types' upper limits,
  // so it suits whichever type the channel drew.
  for (int c = 0; c < 8; ++c)
    record.Double(std::uniform_real_distribution<double>(0.0, 2e5)(random));
  record.Int(index(1)).Int(index(1)).Int(index(1));    // coupling, references
  record.Int(index(7)).Int(index(2)).Int(index(255));  // output channel, mode, pacer clock
  record.Int(index(7)).Int(index(1)).Int(index(1));    // BITE channel, selector, enable
  return record.bytes();
}

// The comparison is of whole files, so a cut-off must come back with the same bits, not just
// nearly the same value. Saving under a second name keeps the original from being compared with
// itself.
TEST(FilterDocumentFile, UneditedOpenAndSaveReproducesTheFile) {
  ScratchFolder folder;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    const Bytes original = DistinctiveFilterRecord(seed);
    WriteFile(folder / "a.521", original);
    FileResult opened;
    const auto document = test::OpenAs<FilterDocument>(folder / "a.521", &opened);
    ASSERT_TRUE(document) << opened.error;
    EXPECT_TRUE(opened.corrections.empty());
    EXPECT_FALSE(document->IsModified());
    ASSERT_TRUE(document->OnSaveDocument(folder / "b.521").ok());
    EXPECT_EQ(ReadFile(folder / "b.521"), original);
  }
}

// Neighbouring values differ, so a field read from the wrong offset shows up as a wrong number.
TEST(FilterDocumentFile, LoadsEveryFieldFromItsOffset) {
  ScratchFolder folder;
  RecordBytes record;
  record.Int(3).Int(5);
  for (int c = 0; c < 8; ++c) record.Int(c + 1);   // gain
  for (int c = 0; c < 8; ++c) record.Int(c % 2);   // filter type
  // Odd channels use their own clock and even ones the external clocks 8 to 11. Each source is one
  // its channel can use, so none is replaced on loading.
  for (int source : {8, 1, 9, 3, 10, 5, 11, 7}) record.Int(source);  // clock source
  // Multiples of 100.5 are exact in binary, so channel 7's 100.5 * 8 can be compared with 804.0
  // for equality.
  for (int c = 0; c < 8; ++c) record.Double(100.5 * (c + 1));
  record.Int(1).Int(0).Int(1).Int(6).Int(2).Int(200).Int(4).Int(1).Int(1);
  WriteFile(folder / "f.529", record.bytes());
  const auto document = test::OpenAs<FilterDocument>(folder / "f.529");
  ASSERT_TRUE(document);
  // The record holds no model number, so the model has to come from the file's extension.
  EXPECT_EQ(document->Model().identity.model_number, 529);
  EXPECT_EQ(document->m_nChassisAddress, 3);
  EXPECT_EQ(document->m_nBoardNumber, 5);
  EXPECT_EQ(document->m_nGain, (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Another model's filter types load as they are.
  EXPECT_EQ(document->m_nFilterType, (std::array<int, 8>{0, 1, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(document->m_nClockSource, (std::array<int, 8>{8, 1, 9, 3, 10, 5, 11, 7}));
  EXPECT_EQ(document->m_dFc[7], 804.0);
  EXPECT_EQ(document->m_nCoupling, 1);
  EXPECT_EQ(document->m_nReferenceA, 0);
  EXPECT_EQ(document->m_nReferenceB, 1);
  EXPECT_EQ(document->m_nOutputChannel, 6);
  EXPECT_EQ(document->m_nOutputMode, 2);
  EXPECT_EQ(document->m_nPacerClock, 200);
  EXPECT_EQ(document->m_nBiteChannel, 4);
  EXPECT_EQ(document->m_nBiteSelector, 1);
  EXPECT_EQ(document->m_nBiteEnable, 1);
}

// Three rules show here. A byte-sized number or a cut-off goes to the nearer end of its range, as
// 256 goes to 255. A list index without an entry goes back to the new document's value, as gain 12
// goes to 0. A two-way switch that is neither 0 nor 1 counts as 1, except the BITE selector, which
// goes to 0.
TEST(FilterDocumentFile, ValuesTheDriversCannotTakeAreCorrectedToTheirLimitsAndReported) {
  ScratchFolder folder;
  RecordBytes record;
  record.Int(256).Int(-1);                                           // address and board: bytes
  record.Int(0).Int(0).Int(0).Int(12).Int(0).Int(0).Int(0).Int(-1);  // gain 3 and 7
  record.Int(-1).Int(1).Int(2).Int(1).Int(1).Int(1).Int(1).Int(1);   // filter type 0 and 2
  // Clock 5 exists but does not serve channel 0, while 12 is no source at all. The two get
  // different messages, and each channel falls back to its own new source, 0 and 7.
  record.Int(5).Int(1).Int(2).Int(3).Int(4).Int(5).Int(6).Int(12);   // clock source 0 and 7
  record.Double(kNaN).Double(kInfinity).Double(-kInfinity).Double(-0.5);
  record.Double(0.0).Double(1e9).Double(0.19).Double(2500.25);       // no clock for 0 to 6
  record.Int(2).Int(-1).Int(9);   // coupling, references
  record.Int(8).Int(3).Int(999);  // output channel and mode out, pacer clock above a byte
  record.Int(-2).Int(2).Int(77);  // BITE channel, selector and enable out
  WriteFile(folder / "bad.523", record.bytes());

  FileResult result;
  const auto document = test::OpenAs<FilterDocument>(folder / "bad.523", &result);
  ASSERT_TRUE(document) << result.error;
  // The corrected values no longer match the file, so the document counts as edited.
  EXPECT_TRUE(document->IsModified());

  // The cut-offs are judged by the corrected filter types: Butterworth, which the module
  // takes from 0.19073486328125 Hz to 300 kHz.
  EXPECT_EQ(test::Described(result.corrections),
            (std::vector<std::string>{
                "Chassis Address: 256 is above 255; set to 255",
                "Board Number: -1 is below 0; set to 0",
                "Channel 3 Gain: 12 is not a gain; set to 1",
                "Channel 7 Gain: -1 is not a gain; set to 1",
                "Channel 0 Filter Type: -1 is not a filter type; set to Butterworth",
                "Channel 2 Filter Type: 2 is not a filter type; set to Butterworth",
                "Channel 0 Clock Source: Clock 5 is not a clock source of channel 0; set to Clock 0",
                "Channel 7 Clock Source: 12 is not a clock source; set to Clock 7",
                "Channel 0 Filter Fc: nan is not a number; set to 0.19073486328125",
                "Channel 1 Filter Fc: inf Hz is above 300000 Hz; set to 300000",
                "Channel 2 Filter Fc: -inf Hz is below 0.19073486328125 Hz; set to 0.19073486328125",
                "Channel 3 Filter Fc: -0.5 Hz is below 0.19073486328125 Hz; set to 0.19073486328125",
                "Channel 4 Filter Fc: 0 Hz is below 0.19073486328125 Hz; set to 0.19073486328125",
                "Channel 5 Filter Fc: 1000000000 Hz is above 300000 Hz; set to 300000",
                "Channel 6 Filter Fc: 0.19 Hz is below 0.19073486328125 Hz; set to 0.19073486328125",
                "Coupling: 2 is not 0 or 1 and counts as AC; set to AC",
                "Pacer Clock: 999 is above 255; set to 255",
                "Ref. Voltage 0-3: -1 is not 0 or 1 and counts as -2.5V; set to -2.5V",
                "Ref. Voltage 4-7: 9 is not 0 or 1 and counts as -2.5V; set to -2.5V",
                "Output Connector: 3 is not an output mode; set to 523 Parallel",
                "Output Channel: 8 is not one of 0 to 7; set to 0",
                "BITE Enable: 77 is not 0 or 1 and counts as On; set to On",
                "BITE Selector: 2 is not 0 or 1; set to 0",
                "BITE Channel: -2 is not one of 0 to 7; set to 0",
            }));
  // Corrections come in the order of the messages above, not that of the record: the pacer clock
  // precedes the reference voltages, though the file stores it after them.
  const FieldCorrection& gain = result.corrections[2];  // after the address and board
  EXPECT_EQ(gain.field, "m_nGain");
  EXPECT_EQ(gain.channel, 3);
  EXPECT_EQ(gain.found, 12.0);
  // Found and used are stored values, not the words shown: index 0 is the gain that the message
  // calls 1.
  EXPECT_EQ(gain.used, 0.0);
  // A setting of the whole board has no channel, which differs from channel 0.
  EXPECT_FALSE(result.corrections[0].channel.has_value());  // m_nChassisAddress

  EXPECT_EQ(document->m_nGain, (std::array<int, 8>{0, 0, 0, 0, 0, 0, 0, 0}));
  // Only channels 0 and 2 were replaced. The other six already held 1.
  EXPECT_EQ(document->m_nFilterType, (std::array<int, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(document->m_nClockSource[0], 0);
  EXPECT_EQ(document->m_nClockSource[7], 7);
  // NaN has no nearer end and takes the lower limit. Channel 7's 2500.25 was in range and stays as
  // it was.
  EXPECT_EQ(document->m_dFc,
            (std::array<double, 8>{0.19073486328125, 300000.0, 0.19073486328125, 0.19073486328125, 0.19073486328125, 300000.0, 0.19073486328125, 2500.25}));
  EXPECT_EQ(document->m_nChassisAddress, 255);
  EXPECT_EQ(document->m_nBoardNumber, 0);
  EXPECT_EQ(document->m_nCoupling, 1);
  EXPECT_EQ(document->m_nReferenceA, 1);
  EXPECT_EQ(document->m_nReferenceB, 1);
  EXPECT_EQ(document->m_nPacerClock, 255);
  EXPECT_EQ(document->m_nOutputMode, 0);
  EXPECT_EQ(document->m_nBiteEnable, 1);
  EXPECT_EQ(document->m_nOutputChannel, 0);
  EXPECT_EQ(document->m_nBiteChannel, 0);
}

// The limits are those of the filter clock: 600000 Hz times 50 for type 0 and 300000 Hz times 100
// for type 1 both need 30 MHz. At the bottom, 0.3814697265625 times 50 equals 0.19073486328125
// times 100. Hence type 1 has half the range of type 0 at each end.
struct FilterCutoffCase {
  const char* name;
  int model;
  int filter_type;
  int clock_source;  // of channel 0
  double hz;
  // True when the cut-off loads unchanged without a correction, false when it is the one value
  // corrected.
  bool kept;
};

// A channel on a clock generator needs a frequency word for its filter clock, 50 or 100
// times the cut-off; an external clock is never told the cut-off.
const FilterCutoffCase kFilterCutoffCases[] = {
    {"LowestEllipticOnAGenerator", 521, 0, 0, 0.3814697265625, true},
    {"BelowTheLowestElliptic", 521, 0, 0, 0.38146972656, false},
    {"HighestElliptic", 521, 0, 1, 600000.0, true},
    {"AboveTheHighestElliptic", 521, 0, 1, 600000.0000001, false},
    {"HighestLinearPhase", 523, 1, 0, 300000.0, true},
    {"AboveTheHighestLinearPhase", 524, 1, 0, 300000.5, false},
    {"LowestLinearPhase", 529, 1, 0, 0.19073486328125, true},
    {"ReadBackAbove100kHz", 521, 0, 0, 100003.40, true},
    {"ZeroOnAGenerator", 521, 0, 0, 0.0, false},
    {"ZeroOnAnExternalClock", 521, 0, 8, 0.0, true},
    {"HugeOnAnExternalClock", 526, 1, 8, 1e300, true},
    {"NegativeOnAnExternalClock", 521, 0, 8, -1.0, false},
};

using qrv500::test::operator<<;

class FilterDocumentCutoff : public ::testing::TestWithParam<FilterCutoffCase> {};

// Channel 0 alone carries the tested clock source and cut-off. The others sit on their own clocks
// at 1000 Hz with the last nine settings at zero, so a correction can be put down to channel 0's
// cut-off.
TEST_P(FilterDocumentCutoff, KeptOnlyWhenTheModuleCanBeSentIt) {
  const FilterCutoffCase& test = GetParam();
  ScratchFolder folder;
  const auto path = folder / ("c." + std::to_string(test.model));
  RecordBytes record;
  record.Int(0, 2).Int(0, 8).Int(test.filter_type, 8);
  record.Int(test.clock_source);
  for (int c = 1; c < 8; ++c) record.Int(c);
  record.Double(test.hz).Double(1000.0, 7).Int(0, 9);
  WriteFile(path, record.bytes());
  FileResult result;
  const auto document = test::OpenAs<FilterDocument>(path, &result);
  ASSERT_TRUE(document) << result.error;
  if (test.kept) {
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(result.corrections.empty()) << test::Described(result.corrections).front();
    EXPECT_EQ(document->m_dFc[0], test.hz);
  } else {
    // ASSERT, because the next line indexes the first correction.
    ASSERT_EQ(result.corrections.size(), 1u);
    EXPECT_EQ(result.corrections[0].field, "m_dFc");
    // The nearer end of what the module takes on the channel.
    const Limits module = document->FieldTable().module_cutoff_limits(*document, 0);
    // The limits are asked of the loaded document, so they follow its filter type and clock
    // source. For example, 600000.0000001 Hz becomes 600000 and 0.38146972656 Hz becomes
    // 0.3814697265625.
    EXPECT_EQ(document->m_dFc[0], test.hz < module.min ? module.min : module.max);
  }
}

INSTANTIATE_TEST_SUITE_P(FilterDocumentLimits, FilterDocumentCutoff,
                         ::testing::ValuesIn(kFilterCutoffCases), qrv500::test::CaseName());

TEST(FilterDocumentFile, CorrectedFileIsLeftAsItWasUntilSaved) {
  ScratchFolder folder;
  Bytes record = NewFilterRecord(0);
  // Bytes 0-7 hold the address and board number, so the gains start at byte 8. The value 10 is one
  // past the last gain index, 9.
  record[8] = 10;  // gain of channel 0
  WriteFile(folder / "g.521", record);
  const auto document = test::OpenAs<FilterDocument>(folder / "g.521");
  ASSERT_TRUE(document);
  EXPECT_EQ(ReadFile(folder / "g.521"), record);
  // Saving over the source file writes the corrected gain, index 0, which makes the record equal
  // to a new one. It also clears the modified mark that the correction had set.
  ASSERT_TRUE(document->OnSaveDocument(folder / "g.521").ok());
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(ReadFile(folder / "g.521"), NewFilterRecord(0));
}

// Only the 521's channels choose a filter type.
template <class Doc>
concept CopiesFilterType = requires(Doc& document) { document.SetSameFilterType(); };
// These are checked at compile time, so giving a fixed-response model this method, or taking it
// from the 521, stops the build. The concept makes a missing method come out as false instead of
// an error.
static_assert(CopiesFilterType<CQRV521Doc>);
static_assert(!CopiesFilterType<CQRV523Doc> && !CopiesFilterType<CQRV529Doc>);

// The copies leave the modified flag alone, so a caller that wants the change to count as an edit
// has to mark the document itself.
TEST(FilterDocumentSame, CopiesChannelZeroWithoutMarkingTheDocument) {
  CQRV521Doc document;
  document.OnNewDocument();
  document.m_nGain[0] = 7;
  document.m_nFilterType[0] = 1;
  // External Clock 0 suits all eight channels. A channel's own generator would not: Clock 5, for
  // one, is refused on channel 0.
  document.m_nClockSource[0] = 8;
  document.SetSameGain();
  document.SetSameFilterType();
  document.SetSameClockSource();
  EXPECT_EQ(document.m_nGain, (std::array<int, 8>{7, 7, 7, 7, 7, 7, 7, 7}));
  EXPECT_EQ(document.m_nFilterType, (std::array<int, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(document.m_nClockSource, (std::array<int, 8>{8, 8, 8, 8, 8, 8, 8, 8}));
  EXPECT_FALSE(document.IsModified());
}

// A fixed-response model keeps the filter types that have an entry and shows its one
// response for any other index.
TEST(FilterDocumentFilterType, AnIndexWithoutAnEntryIsTheModelsNewOne) {
  CQRV523Doc document;
  document.OnNewDocument();
  const int fallback = document.Model().default_filter_type;
  // Covers both valid indexes, one just below the list, one just above it and one far above.
  document.m_nFilterType = {0, 1, -1, 2, 77, 0, 1, 1};
  const std::array<int, 8> shown{0, 1, fallback, fallback, fallback, 0, 1, 1};
  for (int channel = 0; channel < 8; ++channel)
    EXPECT_EQ(document.ShownFilterType(channel), shown[static_cast<std::size_t>(channel)]) << channel;
  // Writes the shown types into the stored ones: -1, 2 and 77 become the model's new type, while a
  // stored 0 has an entry and stays 0.
  document.KeepShownFilterTypes();
  EXPECT_EQ(document.m_nFilterType, shown);
}

}  // namespace
}  // namespace qrv500::documents
