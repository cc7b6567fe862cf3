/*
 * Checks the lines of text that DocumentText makes of new, filled and hand-altered documents. Each
 * test builds a document by its model number, turns it into lines and looks among them for a line
 * of a given form.
 */
#include "document_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "document_types.h"
#include "filled_documents.h"
#include "filter/filter_document.h"
#include "straingage/strain_gage_document.h"

namespace qrv500::cli {
namespace {

using ::testing::Contains;
using ::testing::MatchesRegex;

TEST(CliDocumentText, NewFilterDocumentInTheFormsWords) {
  auto document = documents::NewDocument(521);
  const auto lines = DocumentText(*document);
  // front() on an empty vector is undefined, so the test stops here if there are no lines.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "QRV-521 Multi-channel Low-pass Filter");
  // MatchesRegex has to match the whole line, so nothing may follow the 0. The " +" takes one or
  // more spaces, which leaves the column widths free.
  EXPECT_THAT(lines, Contains(MatchesRegex("Chassis Address +0")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Channel +Gain +Filter Type +Clock Source +Filter Fc \\(Hz\\)")));
  EXPECT_THAT(lines, Contains(MatchesRegex("3 +1 +Elliptic +Clock 3 +1000\\.00")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Output Connector +521 Parallel")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Ref\\. Voltage 4-7 +Ground")));
}

TEST(CliDocumentText, FixedResponseModelNamesItsResponse) {
  auto document = documents::NewDocument(523);
  EXPECT_THAT(DocumentText(*document), Contains(MatchesRegex("7 +1 +Butterworth +Clock 7 +1000\\.00")));
}

TEST(CliDocumentText, StrainGageRowsAndCardSettings) {
  auto document = test::FilledDocument(533);
  const auto lines = DocumentText(*document);
  // Channel 1: gain 100, 5 V, on, 500.38 Hz, bypassed, High shunt, not chosen for zero.
  EXPECT_THAT(lines, Contains(MatchesRegex("1 +100 +5 +On +500\\.38 +On +High +Off")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Board Number +7")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Coupling +AC")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Output Connector +533 Multiplex")));
}

TEST(CliDocumentText, ValueOutsideTheListIsShownAsANumber) {
  auto document = documents::NewDocument(521);
  auto& filter = dynamic_cast<documents::FilterDocument&>(*document);
  // Both values lie outside their lists, 12 past the last gain and -1 before the first output
  // mode. Each must be shown as its number, not used to look up an entry.
  filter.m_nGain[2] = 12;
  filter.m_nOutputMode = -1;
  const auto lines = DocumentText(*document);
  EXPECT_THAT(lines, Contains(MatchesRegex("2 +12 \\(no such entry\\) +Elliptic.*")));
  EXPECT_THAT(lines, Contains(MatchesRegex("Output Connector +-1 \\(no such entry\\)")));
}

}  // namespace
}  // namespace qrv500::cli
