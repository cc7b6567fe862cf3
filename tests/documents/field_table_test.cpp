// The family field tables: their "New" values are what a load puts in place of a refused
// value, so they must pass the tables' own checks; and the forms' words by model.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "document/field_table.h"
#include "document/setting_words.h"
#include "document_types.h"

namespace qrv500::documents {
namespace {

// Each value is read through its table entry and checked against limits worked out on the same
// document, since a limit can hang on other fields: a cut-off's range follows the channel's filter
// type and clock source.
TEST(FieldTable, EveryNewValueIsInsideItsLimits) {
  for (const DocumentType& type : DocumentTypes()) {
    SCOPED_TRACE(type.identity->model_number);
    const auto document = NewDocument(type.identity->model_number);
    const FamilyFieldTable& family = document->FieldTable();
    ForEachValue(family, [&](const FieldEntry& field, int channel) {
      SCOPED_TRACE(FieldPath(field, channel));
      const double value = field.get(*document, channel);
      const Limits limits = LimitsOf(field.kind, *document, channel);
      EXPECT_GE(value, limits.min);
      EXPECT_LE(value, limits.max);
    });
    // CorrectFields gets a second new document beside the one it checks. An empty result means
    // that a load would find nothing to replace in a new document.
    const auto fresh = NewDocument(type.identity->model_number);
    EXPECT_TRUE(CorrectFields(family, *document, *fresh).empty());
  }
}

// The insert reports false for a name already in its set. The sets are made afresh for each model,
// so the two families may share a name.
TEST(FieldTable, NamesAreUniqueWithinAFamily) {
  for (const int model : {521, 531}) {
    SCOPED_TRACE(model);
    std::set<std::string_view> members, keys, labels;
    for (const FieldEntry& field : NewDocument(model)->FieldTable().fields) {
      EXPECT_TRUE(members.insert(field.member).second) << field.member;
      EXPECT_TRUE(keys.insert(field.key).second) << field.key;
      EXPECT_TRUE(labels.insert(field.label).second) << field.label;
    }
  }
}

// The value 1.0 is exact both as an int and as a double, so the comparison needs no tolerance. A
// channel field is tried on the family's last channel, a field of the whole document on channel 0.
TEST(FieldTable, SetThenGetReachesTheSameSlot) {
  const auto document = NewDocument(531);
  const FamilyFieldTable& family = document->FieldTable();
  for (const FieldEntry& field : family.fields) {
    const int last = field.scope == FieldScope::kChannel ? family.channels - 1 : 0;
    field.set(*document, last, 1.0);
    EXPECT_EQ(field.get(*document, last), 1.0) << field.member;
  }
}

// The value is a double for each kind: an index for the lists, hertz for a cut-off.
struct WordCase {
  int model;
  SettingKind kind;
  double value;
  std::string word;
};

// One index can read differently by model: filter type 1 is Linear Phase on the 521, Bessel on the
// 526 and Butterworth on the 523. An index outside its list keeps its number in the text, and
// 185.126 is rounded to two decimals.
const WordCase kWordCases[] = {
    {521, SettingKind::kOutputMode, 0, "521 Parallel"},
    {534, SettingKind::kOutputMode, 1, "534 Multiplex"},
    {523, SettingKind::kOutputMode, 2, "540 Scope"},
    {521, SettingKind::kOutputMode, 3, "3 (no such entry)"},
    {521, SettingKind::kFilterType, 1, "Linear Phase"},
    {526, SettingKind::kFilterType, 1, "Bessel"},
    {523, SettingKind::kFilterType, 1, "Butterworth"},
    {526, SettingKind::kFilterType, 0, "Elliptic"},
    {521, SettingKind::kClockSource, 8, "External Clock 0"},
    {521, SettingKind::kReference, 1, "-2.5V"},
    {532, SettingKind::kExcitation, 1, "2.5"},
    {532, SettingKind::kCalibration, 2, "Low"},
    {532, SettingKind::kGain, 9, "1000"},
    {532, SettingKind::kGain, -1, "-1 (no such entry)"},
    {533, SettingKind::kCutoff, 185.126, "185.13"},
};

TEST(FieldTable, WordsAsTheFormsShowThem) {
  for (const WordCase& test : kWordCases) {
    SCOPED_TRACE(test.word);
    // The value is passed in beside a new document, so no field has to be set first.
    EXPECT_EQ(WordOf(test.kind, *NewDocument(test.model), 0, test.value), test.word);
  }
}

}  // namespace
}  // namespace qrv500::documents
