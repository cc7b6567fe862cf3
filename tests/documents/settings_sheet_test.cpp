/*
 * Checks the printed settings sheet of filter and strain gage documents, both new and filled. Most
 * tests look for a line by pattern, with " +" between columns so that a change of column width
 * does not break them. The last test ties the two functions together: SettingsSheet must be the
 * lines of SettingsSheetLines, each ended by a line break.
 */
#include "document/settings_sheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "document_types.h"
#include "filled_documents.h"
#include "filter/filter_document.h"
#include "straingage/strain_gage_document.h"

namespace qrv500::documents {
namespace {

using ::testing::Contains;
using ::testing::MatchesRegex;

TEST(SettingsSheet, NewFilterDocumentInTheFormsWords) {
  auto document = NewDocument(521);
  const auto lines = SettingsSheetLines(*document);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "QRV-521 Multi-channel Low-pass Filter");
  EXPECT_THAT(lines, Contains(MatchesRegex("Chassis Address +0")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Channel +Gain +Filter Type +Clock Source +Filter Fc \\(Hz\\)")));
  // MatchesRegex must match the whole line, so an extra column would fail here.
  EXPECT_THAT(lines, Contains(MatchesRegex("3 +1 +Elliptic +Clock 3 +1000\\.00")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Output Connector +521 Parallel")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Ref\\. Voltage 4-7 +Ground")));
}

TEST(SettingsSheet, FixedResponseModelNamesItsResponse) {
  auto document = NewDocument(523);
  EXPECT_THAT(SettingsSheetLines(*document), Contains(MatchesRegex("7 +1 +Butterworth +Clock 7 +1000\\.00")));
}

TEST(SettingsSheet, StrainGageRowsAndCardSettings) {
  auto document = test::FilledDocument(533);
  const auto lines = SettingsSheetLines(*document);
  // Channel 1: gain 100, 5 V, on, 500.38 Hz, bypassed, High shunt, not chosen for zero.
  EXPECT_THAT(lines, Contains(MatchesRegex("1 +100 +5 +On +500\\.38 +On +High +Off")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Board Number +7")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Coupling +AC")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Output Connector +533 Multiplex")));
}

TEST(SettingsSheet, ValueOutsideTheListIsShownAsANumber) {
  auto document = NewDocument(521);
  // The cast to a reference throws if the document is of another family, so the test cannot go on
  // with a wrong object.
  auto& filter = dynamic_cast<FilterDocument&>(*document);
  filter.m_nGain[2] = 12;
  filter.m_nOutputMode = -1;
  const auto lines = SettingsSheetLines(*document);
  EXPECT_THAT(lines, Contains(MatchesRegex("2 +12 \\(no such entry\\) +Elliptic.*")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Output Connector +-1 \\(no such entry\\)")));
}

TEST(SettingsSheet, TextIsTheLinesEachEndedAndUntrimmedOfNothing) {
  auto document = test::FilledDocument(521);
  const std::string sheet = SettingsSheet(*document);
  std::string joined;
  for (const auto& line : SettingsSheetLines(*document)) {
    // For "ab " the last other character is at 1, and 1 + 1 differs from the size 3. An empty line
    // passes: npos + 1 wraps to 0, its size.
    EXPECT_EQ(line.find_last_not_of(' ') + 1, line.size()) << "trailing space: " << line;
    joined += line + "\n";
  }
  EXPECT_EQ(sheet, joined);
  EXPECT_TRUE(sheet.starts_with("QRV-521 Multi-channel Low-pass Filter\n"));
}

}  // namespace
}  // namespace qrv500::documents
