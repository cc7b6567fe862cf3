/*
 * Takes module documents through JSON and back, and checks that what comes out is what went in. A
 * document is built by a test helper, exported with DocumentToJson, in most tests printed and
 * parsed as text, then imported with DocumentFromJson. Equality is judged on the bytes that Record
 * gives for each document. Other tests edit one exported file and expect either a certain index in
 * the imported document or a ToolError whose message names the field, the value and what is
 * allowed. The cases sit in tables of lambdas, so a new case needs only a new row.
 */
#include "document_io/document_json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "named_case.h"

#include <functional>

#include "document_io/tool_error.h"
#include "document/field_table.h"
#include "document_types.h"
#include "filter/filter_document.h"
#include "straingage/strain_gage_document.h"
#include "filled_documents.h"

namespace qrv500::cli {
namespace {

using qrv500::test::operator<<;

using documents::test::FilledDocument;
using documents::test::Record;

// Reads the numbers from the DocumentTypes table, so a model added there joins the round trip
// tests without a change here.
std::vector<int> AllModels() {
  std::vector<int> models;
  for (const auto& type : documents::DocumentTypes()) models.push_back(type.identity->model_number);
  return models;
}

// The parameter is a model number out of AllModels.
class CliJsonRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(CliJsonRoundTrip, ImportGivesBackTheSameRecord) {
  auto original = FilledDocument(GetParam());
  const Json exported = DocumentToJson(*original);
  // Through text, as a file carries it.
  auto imported = DocumentFromJson(Json::parse(exported.dump(2)));
  // The model is checked apart from the record, so a wrong model shows up as such and not only as
  // differing bytes.
  EXPECT_EQ(imported->Identity().model_number, GetParam());
  EXPECT_EQ(Record(*imported), Record(*original));
  // The second export is compared as printed text, so a change in how a number or word is written
  // fails here even if the records agree.
  EXPECT_EQ(DocumentToJson(*imported).dump(2), exported.dump(2));
}

// The form that exports wrote before words: every field's number, a list's index.
Json IndexForm(const documents::Document& document) {
  // The field table drives the loop below, so a field added to a family is covered without a
  // change here.
  const documents::FamilyFieldTable& family = document.FieldTable();
  Json json = Json::object();
  json["model"] = document.Identity().model_number;
  json["channels"] = Json::array();
  // The channel objects must exist before the fields are visited, because the callback picks its
  // holder by channel index and adds keys to it.
  for (int channel = 0; channel < family.channels; ++channel) json["channels"].push_back(Json::object());
  documents::ForEachValue(family, [&](const documents::FieldEntry& field, int channel) {
    // Module fields sit at the top level beside model and channels, while other fields go into the
    // object of the channel they were read from.
    Json& holder = field.scope == documents::FieldScope::kModule
                       ? json
                       : json["channels"][static_cast<std::size_t>(channel)];
    const double value = field.get(document, channel);
    // The getter gives a double for every kind. Without the cast an index of 5 would be printed as
    // 5.0, which is not how a whole number stands in a file.
    if (documents::IsWholeNumber(field.kind))
      holder[std::string(field.key)] = static_cast<long long>(value);
    else
      holder[std::string(field.key)] = value;
  });
  return json;
}

// Files exported before still import, to the same document as their words would.
TEST_P(CliJsonRoundTrip, TheIndexFormOfOlderExportsStillImports) {
  auto original = FilledDocument(GetParam());
  // Here fields that normally export as words are given by number, so this takes the numeric path
  // of the import, while the test above takes the path of words.
  auto imported = DocumentFromJson(Json::parse(IndexForm(*original).dump(2)));
  EXPECT_EQ(Record(*imported), Record(*original));
}

// Runs each TEST_P of this fixture once per model, with names such as QRV521. The one defined
// further down is included too, since GoogleTest expands the suites only after all tests are
// registered.
INSTANTIATE_TEST_SUITE_P(EveryModel, CliJsonRoundTrip, ::testing::ValuesIn(AllModels()),
                         [](const auto& info) { return "QRV" + std::to_string(info.param); });

// Exports, prints, parses and imports the document, and returns the record of the result for
// comparison with the record of the original. It parses with ParseDocumentText, where the tests
// above use the plain JSON parser.
std::vector<std::uint8_t> ThroughJson(documents::Document& document) {
  const std::string text = DocumentToJson(document).dump(2);
  return Record(*DocumentFromJson(ParseDocumentText(text)));
}

// Import takes whatever a document can hold, not only what the forms let through.
TEST_P(CliJsonRoundTrip, EveryValueAtTheEndsOfItsLimitsComesBack) {
  for (const auto end : {documents::test::LimitEnd::kLowest, documents::test::LimitEnd::kHighest}) {
    auto original = documents::test::DocumentAtLimits(GetParam(), end);
    // Stops the test here if no document was made, because the next line dereferences the pointer.
    ASSERT_TRUE(original);
    EXPECT_EQ(ThroughJson(*original), Record(*original));
  }
}

struct KeptValueCase {
  const char* name;
  int model;
  // Changes a new document in place. The lambdas cast without a check, so the model of a row must
  // belong to the family that its lambda casts to.
  std::function<void(documents::Document&)> set;
};

// Values read back from modules or written by hand that the forms would not offer.
const KeptValueCase kKeptValues[] = {
    {"ReadBackAbove100kHz", 521,
     [](documents::Document& d) { static_cast<documents::FilterDocument&>(d).m_dFc[0] = 100003.40; }},
    {"Cutoff200kHz", 521,
     [](documents::Document& d) { static_cast<documents::FilterDocument&>(d).m_dFc[3] = 200000.0; }},
    {"OneHertzOn531", 531,
     [](documents::Document& d) { static_cast<documents::StrainGageDocument&>(d).m_dFc[1] = 1.0; }},
    {"TopCodeOn534", 534,
     [](documents::Document& d) {
       // Comes to about 47391.95, a cutoff with a fraction, which has to survive being printed as
       // decimal text and read again.
       static_cast<documents::StrainGageDocument&>(d).m_dFc[2] = 4095 * 185.17 / 16;
     }},
    {"ChassisAddress255", 529, [](documents::Document& d) { d.SetModuleAddress(255, 255); }},
};

class CliJsonKeptValue : public ::testing::TestWithParam<KeptValueCase> {};

TEST_P(CliJsonKeptValue, ComesBackFromImport) {
  auto original = documents::NewDocument(GetParam().model);
  GetParam().set(*original);
  // The setter writes straight into the document, so this shows that export and import neither
  // round nor clamp the value.
  EXPECT_EQ(ThroughJson(*original), Record(*original));
}

INSTANTIATE_TEST_SUITE_P(Values, CliJsonKeptValue, ::testing::ValuesIn(kKeptValues),
                         qrv500::test::CaseName());

TEST(CliJsonExport, WritesTheFormsWordsAndNumbersInTheirUnits) {
  // The values expected below are those the helper fills in for this model, so a change to the
  // helper has to be matched here.
  auto document = FilledDocument(521);
  const Json json = DocumentToJson(*document);
  EXPECT_EQ(json["model"], 521);
  EXPECT_EQ(json["chassis_address"], 3);
  EXPECT_EQ(json["board_number"], 9);
  // Must be an ASSERT: the JSON is const, and indexing a const list past its end is undefined
  // behaviour in nlohmann::json.
  ASSERT_EQ(json["channels"].size(), 8u);
  // The gain is a text, not a number. On import a bare number is taken as an index, so writing 20
  // without quotes would mean something else.
  EXPECT_EQ(json["channels"][3]["gain"], "20");
  EXPECT_EQ(json["channels"][3]["filter_type"], "Linear Phase");
  EXPECT_EQ(json["channels"][3]["clock_source"], "Clock 3");
  // The word belongs to the chosen source and not to the channel: channel 0 shows an external
  // clock, channel 3 an internal one.
  EXPECT_EQ(json["channels"][0]["clock_source"], "External Clock 0");
  // A cutoff is a JSON number, so it is compared as a double, within the few units in the last
  // place that the macro allows.
  EXPECT_DOUBLE_EQ(json["channels"][3]["cutoff_hz"].get<double>(), 3124.956789);
  EXPECT_EQ(json["pacer_clock"], 200);
  EXPECT_EQ(json["reference_a"], "-2.5V");
  EXPECT_EQ(json["output_mode"], "540 Scope");
  EXPECT_EQ(json["bite_channel"], 6);

  auto gage = FilledDocument(531);
  const Json gage_json = DocumentToJson(*gage);
  EXPECT_EQ(gage_json["channels"][2]["excitation"], "2.5");
  EXPECT_EQ(gage_json["channels"][1]["calibration"], "High");
  EXPECT_EQ(gage_json["channels"][1]["gain"], "100");
  EXPECT_EQ(gage_json["coupling"], "AC");
  EXPECT_EQ(gage_json["output_mode"], "531 Multiplex");
  EXPECT_DOUBLE_EQ(gage_json["channels"][0]["cutoff_hz"].get<double>(), 200.125);

  auto fixed = documents::NewDocument(526);
  EXPECT_EQ(DocumentToJson(*fixed)["channels"][0]["filter_type"], "Bessel");
}

struct AcceptedCase {
  const char* name;
  int model;
  // Edits the export of a new document before it is imported.
  std::function<void(Json&)> edit;
  // Looks at the imported document, not at the JSON, so a row states which stored index a word
  // must lead to.
  std::function<bool(const documents::Document&)> holds;
};

class CliJsonAccepted : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(CliJsonAccepted, ImportsTheEditedValue) {
  // Starting from a full export keeps all other fields present and valid, so the result depends on
  // the edit alone.
  Json json = DocumentToJson(*documents::NewDocument(GetParam().model));
  GetParam().edit(json);
  auto document = DocumentFromJson(Json::parse(json.dump()));
  EXPECT_TRUE(GetParam().holds(*document)) << json.dump();
}

// An unchecked cast: use it only in rows whose model has a filter document, such as 521, 524 or
// 527.
const documents::FilterDocument& AsFilter(const documents::Document& d) {
  return static_cast<const documents::FilterDocument&>(d);
}
// The same unchecked cast for rows whose model has a strain gage document, such as 532, 533 or
// 534.
const documents::StrainGageDocument& AsGage(const documents::Document& d) {
  return static_cast<const documents::StrainGageDocument&>(d);
}

// A text is looked up among the words of its field, and a number is taken as the index itself. So
// gain "50" and gain 5 both store 5 on model 521, and excitation "10" stores 3 on model 532
// because it is the word, not index 10. GainIndexBesideWords also checks that the neighbouring
// channel keeps its 0.
INSTANTIATE_TEST_SUITE_P(
    EditedFiles, CliJsonAccepted,
    ::testing::Values(
        AcceptedCase{"GainWord", 521, [](Json& j) { j["channels"][2]["gain"] = "50"; },
                     [](const auto& d) { return AsFilter(d).m_nGain[2] == 5; }},
        AcceptedCase{"GainIndexBesideWords", 521, [](Json& j) { j["channels"][2]["gain"] = 5; },
                     [](const auto& d) { return AsFilter(d).m_nGain[2] == 5 && AsFilter(d).m_nGain[1] == 0; }},
        AcceptedCase{"ExternalClockWord", 521,
                     [](Json& j) { j["channels"][0]["clock_source"] = "External Clock 0"; },
                     [](const auto& d) { return AsFilter(d).m_nClockSource[0] == 8; }},
        AcceptedCase{"FixedResponseWord", 527, [](Json& j) { j["channels"][4]["filter_type"] = "Butterworth"; },
                     [](const auto& d) { return AsFilter(d).m_nFilterType[4] == 1; }},
        AcceptedCase{"OwnOutputModeWord", 533, [](Json& j) { j["output_mode"] = "533 Multiplex"; },
                     [](const auto& d) { return AsGage(d).m_nOutputMode == 1; }},
        AcceptedCase{"ScopeOutputModeWord", 524, [](Json& j) { j["output_mode"] = "540 Scope"; },
                     [](const auto& d) { return AsFilter(d).m_nOutputMode == 2; }},
        AcceptedCase{"ExcitationVolts", 532, [](Json& j) { j["channels"][3]["excitation"] = "10"; },
                     [](const auto& d) { return AsGage(d).m_nExcitation[3] == 3; }},
        AcceptedCase{"SwitchWord", 534, [](Json& j) { j["channels"][1]["auto_zero"] = "On"; },
                     [](const auto& d) { return AsGage(d).m_nAutoZero[1] == 1; }},
        AcceptedCase{"ReferenceWord", 521, [](Json& j) { j["reference_b"] = "-2.5V"; },
                     [](const auto& d) { return AsFilter(d).m_nReferenceB == 1; }}),
    qrv500::test::CaseName());

struct RefusalCase {
  const char* name;
  int model;
  std::function<void(Json&)> spoil;
  // Each part must occur somewhere in the message; their order and the wording between them are
  // free.
  std::vector<std::string> message_parts;
};

class CliJsonRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CliJsonRefusal, NamesTheFieldTheValueAndTheRange) {
  auto document = documents::NewDocument(GetParam().model);
  Json json = DocumentToJson(*document);
  GetParam().spoil(json);
  try {
    // The JSON goes in directly, not through text, and the call must throw; a normal return
    // reaches FAIL, which prints the accepted file.
    DocumentFromJson(json);
    FAIL() << "accepted " << json.dump();
  } catch (const ToolError& error) {
    EXPECT_EQ(error.Status(), ExitStatus::kUsageOrFileError);
    for (const std::string& part : GetParam().message_parts)
      EXPECT_NE(std::string(error.what()).find(part), std::string::npos)
          << "\"" << part << "\" not in \"" << error.what() << "\"";
  }
}

// Some values are chosen to catch a certain shortcut. 4294967817 is 2^32 + 521 and -4294966765 is
// 531 - 2^32, so narrowing either to 32 bits before the check would yield a real model. Clock
// source 5 lies within 0 to 11 but channel 0 takes only 0, 1 and 8, so the range alone is not
// enough. Gain 20 is a word of the field but, as a number, an index beyond 9.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, CliJsonRefusal,
    ::testing::Values(
        RefusalCase{"GainAboveRange", 521, [](Json& j) { j["channels"][3]["gain"] = 10; },
                    {"channels[3].gain", "10", "0 to 9"}},
        RefusalCase{"ClockSourceTheChannelCannotUse", 521,
                    [](Json& j) { j["channels"][0]["clock_source"] = 5; },
                    {"channels[0].clock_source", "5", "not a clock source of channel 0", "0, 1, 8"}},
        RefusalCase{"ClockSourceWordTheChannelCannotUse", 521,
                    [](Json& j) { j["channels"][0]["clock_source"] = "Clock 5"; },
                    {"channels[0].clock_source", "\"Clock 5\"", "\"Clock 0\", \"Clock 1\", \"External Clock 0\""}},
        RefusalCase{"UnknownWord", 531, [](Json& j) { j["coupling"] = "XY"; },
                    {"coupling", "\"XY\" is not one of \"DC\", \"AC\"", "0 to 1"}},
        RefusalCase{"WordInAnotherCase", 521, [](Json& j) { j["coupling"] = "dc"; }, {"coupling", "\"dc\""}},
        RefusalCase{"OutputModeOfAnotherModel", 524, [](Json& j) { j["output_mode"] = "521 Parallel"; },
                    {"output_mode", "\"524 Parallel\", \"524 Multiplex\", \"540 Scope\""}},
        RefusalCase{"ResponseOfAnotherModel", 521, [](Json& j) { j["channels"][0]["filter_type"] = "Bessel"; },
                    {"channels[0].filter_type", "\"Elliptic\", \"Linear Phase\""}},
        RefusalCase{"GainAsItsValueNotItsWord", 531, [](Json& j) { j["channels"][0]["gain"] = 20; },
                    {"channels[0].gain", "20 is out of range", "\"1000\" or an index 0 to 9"}},
        RefusalCase{"NegativeClockSource", 521, [](Json& j) { j["channels"][0]["clock_source"] = -1; },
                    {"channels[0].clock_source", "-1", "0 to 11"}},
        RefusalCase{"FractionalIndex", 531, [](Json& j) { j["channels"][2]["calibration"] = 1.5; },
                    {"channels[2].calibration", "1.5", "whole number", "0 to 2"}},
        RefusalCase{"TextForANumber", 521, [](Json& j) { j["pacer_clock"] = "12"; },
                    {"pacer_clock", "\"12\"", "0 to 255"}},
        RefusalCase{"PacerClockAboveAByte", 521, [](Json& j) { j["pacer_clock"] = 256; },
                    {"pacer_clock", "256", "0 to 255"}},
        RefusalCase{"BoardAboveAByte", 531, [](Json& j) { j["board_number"] = 256; },
                    {"board_number", "256", "0 to 255"}},
        RefusalCase{"OutputModeAboveRange", 524, [](Json& j) { j["output_mode"] = 3; },
                    {"output_mode", "3", "0 to 2"}},
        RefusalCase{"CutoffOfLinearPhase", 521,
                    [](Json& j) {
                      // Index 1 is Linear Phase on this model. The limits of the cutoff depend on
                      // the response, so it is set along with a cutoff just 1 above the upper
                      // limit of 300000.
                      j["channels"][1]["filter_type"] = 1;
                      j["channels"][1]["cutoff_hz"] = 300001.0;
                    },
                    {"channels[1].cutoff_hz", "300001", "0.19073486328125 to 300000"}},
        RefusalCase{"CutoffOfAFixedModel", 526, [](Json& j) { j["channels"][7]["cutoff_hz"] = 0.1; },
                    {"channels[7].cutoff_hz", "0.1", "0.19073486328125 to 300000"}},
        RefusalCase{"CutoffOfAStrainGage", 531, [](Json& j) { j["channels"][0]["cutoff_hz"] = 1280; },
                    {"channels[0].cutoff_hz", "1280", "0 to 1279.9999999999998"}},
        RefusalCase{"CutoffOnAnExternalClock", 521,
                    [](Json& j) {
                      // Index 8 is External Clock 0. With it the upper limit becomes the largest
                      // finite double, but the lower limit of 0 stays, so -1 is still refused.
                      j["channels"][0]["clock_source"] = 8;
                      j["channels"][0]["cutoff_hz"] = -1.0;
                    },
                    {"channels[0].cutoff_hz", "-1", "0 to 1.7976931348623157e+308"}},
        RefusalCase{"ChassisAddressAboveAByte", 521, [](Json& j) { j["chassis_address"] = 300; },
                    {"chassis_address", "300", "0 to 255"}},
        RefusalCase{"BiteEnableNotASwitch", 524, [](Json& j) { j["bite_enable"] = 2; },
                    {"bite_enable", "2", "0 to 1"}},
        RefusalCase{"CutoffNotANumber", 533, [](Json& j) { j["channels"][0]["cutoff_hz"] = nullptr; },
                    {"channels[0].cutoff_hz", "null", "not a number"}},
        RefusalCase{"MissingField", 521, [](Json& j) { j.erase("coupling"); }, {"coupling", "missing"}},
        RefusalCase{"MissingChannelField", 532, [](Json& j) { j["channels"][3].erase("bypass"); },
                    {"channels[3].bypass", "missing"}},
        RefusalCase{"UnknownField", 521, [](Json& j) { j["gian"] = 0; }, {"gian", "not a field"}},
        RefusalCase{"FieldOfTheOtherFamily", 531, [](Json& j) { j["channels"][0]["filter_type"] = 0; },
                    {"channels[0].filter_type", "not a field"}},
        RefusalCase{"TooFewChannels", 521, [](Json& j) { j["channels"].erase(7); }, {"channels", "8"}},
        // Extra channels would be dropped without a word.
        RefusalCase{"OneChannelTooMany", 531, [](Json& j) { j["channels"].push_back(j["channels"][0]); },
                    {"channels: ", "must be a list of 4 channels"}},
        RefusalCase{"ChannelsOfAFilterModuleForAStrainGage", 521, [](Json& j) { j["model"] = 534; },
                    {"channels: ", "must be a list of 4 channels"}},
        RefusalCase{"UnknownModel", 521, [](Json& j) { j["model"] = 522; }, {"model", "522", "531"}},
        RefusalCase{"ModelBeyondAnInt", 521, [](Json& j) { j["model"] = 4294967817ULL; },
                    {"model", "4294967817", "not a model"}},
        RefusalCase{"NegativeModelBeyondAnInt", 531, [](Json& j) { j["model"] = -4294966765LL; },
                    {"model", "-4294966765", "not a model"}},
        RefusalCase{"NotAnObject", 521, [](Json& j) { j = Json::array(); }, {"JSON object"}}),
    qrv500::test::CaseName());

}  // namespace
}  // namespace qrv500::cli
