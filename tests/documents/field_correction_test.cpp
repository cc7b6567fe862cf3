// Files edited by hand: what a load puts in place of a value the drivers cannot take,
// and how it says so.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "document/clamp_rules.h"
#include "document/field_table.h"
#include "document_types.h"
#include "named_case.h"
#include "open_as.h"
#include "record_bytes.h"

namespace qrv500::documents {
namespace {

using test::ScratchFolder;

// Checks how values out of range are corrected when a document is loaded. The table-driven test
// puts one bad value into a document through its field table, saves it, opens the file and
// compares the loaded value, the wording of the report and the modified flag. A sweep over every
// model, field and channel then calls the correction directly and requires a second pass to find
// nothing left to do. The last test checks the cut-off clamp on its own, ends and non-finite
// values included.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Throws on an unknown key, so a misspelled table row fails its test instead of passing unnoticed.
// The entry returned works on any document of the same family: the test sets the value in one
// document and gets it from another.
const FieldEntry& FieldOf(const Document& document, std::string_view key) {
  for (const FieldEntry& field : document.FieldTable().fields)
    if (field.key == key) return field;
  throw std::invalid_argument(std::string(key));
}

// A double carries every kind of field here, list indexes and switches as well as cut-offs, NaN
// and infinity. For a setting of the whole card the channel is 0.
struct EditedFileCase {
  const char* name;
  int model;
  const char* key;  // the field edited in the file
  int channel;
  double written;
  double loaded;       // what the document holds after the open
  const char* report;  // "" when the value is kept
};

// The loaded column holds the stored number, while the report uses the words of the forms: gain
// index 0 is reported as 1, and excitation index 0 as 2. The upper strain gage limits are the
// doubles just below 4096 code steps: 4096 times 0.3125 Hz is 1280, so model 531 stops at
// 1279.9999999999998, and 4096 times 11.573125 Hz is 47403.52 for model 533. The lowest Elliptic
// cut-off is twice the Linear Phase one.
const EditedFileCase kEditedFileCases[] = {
    // Switches read as "not 0 means on" stay on.
    {"BiteEnableTwo", 521, "bite_enable", 0, 2, 1, "BITE Enable: 2 is not 0 or 1 and counts as On; set to On"},
    {"ExcitationEnableFive", 531, "excitation_enable", 2, 5, 1,
     "Channel 2 Enable: 5 is not 0 or 1 and counts as On; set to On"},
    {"BypassNegative", 532, "bypass", 1, -1, 1,
     "Channel 1 Bypass Filter: -1 is not 0 or 1 and counts as On; set to On"},
    {"AutoZeroChoiceNamedAsItsBox", 534, "auto_zero", 3, 7, 1,
     "Calibrate Channel 3: 7 is not 0 or 1 and counts as On; set to On"},
    {"FilterCouplingThree", 521, "coupling", 0, 3, 1, "Coupling: 3 is not 0 or 1 and counts as AC; set to AC"},
    {"StrainGageCouplingFour", 531, "coupling", 0, 4, 1, "Coupling: 4 is not 0 or 1 and counts as AC; set to AC"},
    {"ReferenceNegative", 526, "reference_b", 0, -1, 1,
     "Ref. Voltage 4-7: -1 is not 0 or 1 and counts as -2.5V; set to -2.5V"},
    // Numbers take the nearer limit, as the forms' rules do.
    {"PacerClockAbove", 521, "pacer_clock", 0, 999, 255, "Pacer Clock: 999 is above 255; set to 255"},
    {"PacerClockBelow", 525, "pacer_clock", 0, -7, 0, "Pacer Clock: -7 is below 0; set to 0"},
    {"PacerClockAtTheTop", 521, "pacer_clock", 0, 255, 255, ""},
    {"ChassisAddressAbove", 531, "chassis_address", 0, 256, 255,
     "Chassis Address: 256 is above 255; set to 255"},
    {"BoardNumberBelow", 521, "board_number", 0, -1, 0, "Board Number: -1 is below 0; set to 0"},
    // A cut-off is kept where the module takes it, else takes the nearer end of that range,
    // which the report names exactly.
    {"EllipticCutoffBelow", 521, "cutoff_hz", 6, 0.01, 0.3814697265625,
     "Channel 6 Filter Fc: 0.01 Hz is below 0.3814697265625 Hz; set to 0.3814697265625"},
    {"EllipticCutoffBelowTheFormsRangeKept", 521, "cutoff_hz", 6, 0.5, 0.5, ""},
    {"LinearPhaseCutoffBelow", 523, "cutoff_hz", 0, 0.01, 0.19073486328125,
     "Channel 0 Filter Fc: 0.01 Hz is below 0.19073486328125 Hz; set to 0.19073486328125"},
    {"FilterCutoffAbove", 529, "cutoff_hz", 2, 1e9, 300000.0,
     "Channel 2 Filter Fc: 1000000000 Hz is above 300000 Hz; set to 300000"},
    {"FilterCutoffNaN", 521, "cutoff_hz", 0, kNaN, 0.3814697265625,
     "Channel 0 Filter Fc: nan is not a number; set to 0.3814697265625"},
    {"StrainGageCutoffAbove", 531, "cutoff_hz", 0, 5000, 1279.9999999999998,
     "Channel 0 Filter Fc: 5000 Hz is above 1279.9999999999998 Hz; set to 1279.9999999999998"},
    {"StrainGageCutoffBelowTheFormsRangeKept", 531, "cutoff_hz", 0, 0.3, 0.3, ""},
    {"StrainGageCutoffInfinite", 533, "cutoff_hz", 3, kInfinity, 47403.51999999999,
     "Channel 3 Filter Fc: inf Hz is above 47403.51999999999 Hz; set to 47403.51999999999"},
    {"StrainGageCutoffNegative", 534, "cutoff_hz", 1, -0.5, 0.0,
     "Channel 1 Filter Fc: -0.5 Hz is below 0 Hz; set to 0"},
    {"StrainGageCutoffJustBelowZero", 531, "cutoff_hz", 1, -0.3, 0.0,
     "Channel 1 Filter Fc: -0.3 Hz is below 0 Hz; set to 0"},
    // A list index without an entry has no nearest value: the "New" one.
    {"GainTwelve", 531, "gain", 0, 12, 0, "Channel 0 Gain: 12 is not a gain; set to 1"},
    {"FilterGainNegative", 524, "gain", 7, -1, 0, "Channel 7 Gain: -1 is not a gain; set to 1"},
    {"FilterTypeOfAFixedResponseModel", 526, "filter_type", 4, 2, 1,
     "Channel 4 Filter Type: 2 is not a filter type; set to Bessel"},
    {"ClockSourceOutsideTheList", 521, "clock_source", 5, 12, 5,
     "Channel 5 Clock Source: 12 is not a clock source; set to Clock 5"},
    {"ClockSourceOfAnotherChannel", 521, "clock_source", 1, 5, 1,
     "Channel 1 Clock Source: Clock 5 is not a clock source of channel 1; set to Clock 1"},
    {"ExcitationFour", 533, "excitation", 1, 4, 0,
     "Channel 1 Excitation Voltage: 4 is not an excitation voltage; set to 2"},
    {"CalibrationShuntThree", 531, "calibration", 0, 3, 0,
     "Channel 0 Calibration Shunt Resistor: 3 is not a calibration shunt; set to Off"},
    {"OutputModeThree", 521, "output_mode", 0, 3, 0, "Output Connector: 3 is not an output mode; set to 521 Parallel"},
    // The strain gage form offers output channels 0 to 3 only.
    {"StrainGageOutputChannelSix", 531, "output_channel", 0, 6, 0,
     "Output Channel: 6 is not one of 0 to 3; set to 0"},
    {"StrainGageOutputChannelThree", 534, "output_channel", 0, 3, 3, ""},
    {"FilterOutputChannelSix", 521, "output_channel", 0, 6, 6, ""},
    {"FilterOutputChannelEight", 527, "output_channel", 0, 8, 0, "Output Channel: 8 is not one of 0 to 7; set to 0"},
    {"BiteSelectorTwo", 532, "bite_selector", 0, 2, 0, "BITE Selector: 2 is not 0 or 1; set to 0"},
    {"BiteChannelMinusTwo", 521, "bite_channel", 0, -2, 0, "BITE Channel: -2 is not one of 0 to 7; set to 0"},
};

using qrv500::test::operator<<;

class EditedFile : public ::testing::TestWithParam<EditedFileCase> {};

TEST_P(EditedFile, OpensWithTheFormsValueAndSaysSoInTheFormsWords) {
  const EditedFileCase& test = GetParam();
  ScratchFolder folder;
  const auto path = folder / ("edited." + std::to_string(test.model));
  const auto written = NewDocument(test.model);
  const FieldEntry& field = FieldOf(*written, test.key);
  // Goes through the field entry and not a form, so the value is stored without the form's limits
  // applied.
  field.set(*written, test.channel, test.written);
  // The save has to write the bad value as it stands; if it corrected anything, the load would
  // have nothing to report.
  ASSERT_TRUE(written->OnSaveDocument(path).ok());

  const OpenedDocument opened = OpenDocument(path);
  ASSERT_TRUE(opened.document) << opened.result.error;
  // An exact comparison, even for cut-offs: a kept value must survive the file unchanged, and a
  // replaced one must be precisely the limit.
  EXPECT_EQ(field.get(*opened.document, test.channel), test.loaded);
  const std::string report = test.report;
  if (report.empty()) {
    // The message is built only when the expectation fails, that is when there is at least one
    // correction, so index 0 exists.
    EXPECT_TRUE(opened.result.corrections.empty()) << test::Described(opened.result.corrections)[0];
    EXPECT_FALSE(opened.document->IsModified());
    return;
  }
  // Comparing the whole list also proves that no other field was corrected along with the edited
  // one.
  EXPECT_EQ(test::Described(opened.result.corrections), std::vector<std::string>{report});
  // A corrected document no longer matches its file, so it counts as changed right after opening.
  EXPECT_TRUE(opened.document->IsModified());
}

INSTANTIATE_TEST_SUITE_P(FieldCorrection, EditedFile, ::testing::ValuesIn(kEditedFileCases),
                         qrv500::test::CaseName());

// Whatever a file holds, the corrected document is one a second load leaves alone: every
// value a correction puts in place is one its field takes, on every model and channel.
TEST(FieldCorrection, CorrectedValuesNeedNoFurtherCorrection) {
  // The ends of int, values just outside short lists and switches, a fraction and the non-finite
  // doubles. Not every value is bad for every field: 2 is a valid gain index, for instance, and
  // then no correction is expected.
  const double kHostile[] = {INT_MIN, -1e9, -1, 0.01, 2, 12, 300, 1e9, INT_MAX, kNaN, -kInfinity, kInfinity};
  for (const DocumentType& type : DocumentTypes()) {
    const int model = type.identity->model_number;
    // Supplies the "New" values that CorrectFields falls back on where a field has no nearest
    // value. It must live through the loop, since family refers to its field table.
    const auto fresh = NewDocument(model);
    const FamilyFieldTable& family = fresh->FieldTable();
    ForEachValue(family, [&](const FieldEntry& field, int channel) {
      for (const double value : kHostile) {
        // Both checks are needed for whole-number fields. Truncating infinity gives infinity
        // again, so the next line alone would let it through, and converting it to int is
        // undefined behaviour.
        if (IsWholeNumber(field.kind) && !std::isfinite(value)) continue;  // not an int
        // Drops 0.01 for whole-number fields; cut-offs still get it.
        if (IsWholeNumber(field.kind) && value != std::trunc(value)) continue;
        SCOPED_TRACE(std::to_string(model) + " " + FieldPath(field, channel) + " " +
                     std::to_string(value));
        // A new document for each value, so that one hostile value is tested at a time and nothing
        // is left over from the previous one.
        const auto document = NewDocument(model);
        field.set(*document, channel, value);
        const auto corrections = CorrectFields(family, *document, *fresh);
        // The edited field and channel are used to check every correction, which relies on one bad
        // value causing corrections of that field alone.
        for (const FieldCorrection& correction : corrections)
          EXPECT_TRUE(FieldTakes(field, *document, channel, correction.used))
              << DescribeCorrection(correction);
        // The second pass runs on the document that the first one corrected. A cut-off of 1e9 on
        // model 531, for example, becomes 1279.9999999999998, which must now be accepted as it is.
        EXPECT_TRUE(CorrectFields(family, *document, *fresh).empty());
      }
    });
  }
}

// Here hz is the cut-off handed to the rule and held is what it must return.
struct CutoffClampCase {
  const char* name;
  double hz;
  double held;
};

// The forms' cut-off rule, which the loads share: ends included, a NaN to the bottom.
const CutoffClampCase kCutoffClampCases[] = {
    {"Inside", 700.25, 700.25},  {"AtTheBottom", 5.0, 5.0}, {"AtTheTop", 1275.0, 1275.0},
    {"Below", 4.999, 5.0},       {"Above", 1275.01, 1275.0}, {"NaN", kNaN, 5.0},
    {"MinusInfinity", -kInfinity, 5.0}, {"Infinity", kInfinity, 1275.0},
};

TEST(FieldCorrection, CutoffRuleHoldsTheFormsRange) {
  for (const CutoffClampCase& test : kCutoffClampCases) {
    SCOPED_TRACE(test.name);
    // NaN compares false with both limits, so an ordinary below-or-above test would pass it
    // through; the rule has to turn it into the lower end, 5.0.
    EXPECT_EQ(ClampCutoff(test.hz, {5.0, 1275.0}), test.held);
  }
}

}  // namespace
}  // namespace qrv500::documents
