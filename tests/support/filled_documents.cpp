/*
 * Builds module documents for tests and turns them into bytes. FilledDocument writes fixed values
 * chosen by hand, while DocumentAtLimits walks the document's own field table and moves each value
 * to one end of its range. Both start from NewDocument, and Record serializes whichever document
 * it is given.
 */
#include "filled_documents.h"

#include "document/field_table.h"
#include "document_types.h"
#include "filter/filter_document.h"
#include "straingage/strain_gage_document.h"

namespace qrv500::documents::test {
namespace {

// Channel c's own generator for c >= 2; External Clock 0 for channels 0 and 1.
constexpr int kClockSources[] = {8, 8, 2, 3, 4, 5, 6, 7};

void Fill(documents::FilterDocument& document) {
  document.m_nChassisAddress = 3;
  document.m_nBoardNumber = 9;
  for (std::size_t c = 0; c < documents::kFilterChannels; ++c) {
    document.m_nGain[c] = static_cast<int>(c) + 1;
    document.m_nFilterType[c] = static_cast<int>(c % 2);
    document.m_nClockSource[c] = kClockSources[c];
    // The step makes each channel's cut-off different, so swapped channels show too: channel 2
    // gets 123.456789 + 2001 = 2124.456789.
    document.m_dFc[c] = 123.456789 + 1000.5 * static_cast<double>(c);
  }
  document.m_nCoupling = 1;
  document.m_nReferenceA = 1;
  document.m_nReferenceB = 1;
  document.m_nPacerClock = 200;
  document.m_nOutputMode = 2;
  document.m_nOutputChannel = 5;
  document.m_nBiteEnable = 1;
  document.m_nBiteSelector = 1;
  document.m_nBiteChannel = 6;
}

void Fill(documents::StrainGageDocument& document) {
  document.m_nChassisAddress = 4;
  document.m_nBoardNumber = 7;
  for (std::size_t c = 0; c < documents::kStrainGageChannels; ++c) {
    document.m_nGain[c] = static_cast<int>(c) + 5;
    // Counts down while the gain counts up: channels 0 to 3 get 3, 2, 1, 0.
    document.m_nExcitation[c] = static_cast<int>(3 - c);
    document.m_nExcitationEnable[c] = 1;
    // Both constants are exact in binary, so channel 1 holds exactly 500.375.
    document.m_dFc[c] = 200.125 + 300.25 * static_cast<double>(c);
    document.m_nBypass[c] = static_cast<int>(c % 2);
    document.m_nCalibration[c] = static_cast<int>(c % 3);
    document.m_nAutoZero[c] = static_cast<int>((c + 1) % 2);
  }
  document.m_nCoupling = 1;
  document.m_nOutputMode = 1;
  document.m_nOutputChannel = 3;
  document.m_nBiteEnable = 1;
  document.m_nBiteSelector = 1;
  document.m_nBiteChannel = 7;
}

}  // namespace

std::unique_ptr<documents::Document> FilledDocument(int model_number) {
  auto document = documents::NewDocument(model_number);
  // Each cast gives null unless the document is of that class, so the document's own type decides
  // which Fill runs.
  if (auto* filter = dynamic_cast<documents::FilterDocument*>(document.get())) Fill(*filter);
  if (auto* strain_gage = dynamic_cast<documents::StrainGageDocument*>(document.get())) Fill(*strain_gage);
  return document;
}

std::unique_ptr<documents::Document> DocumentAtLimits(int model_number, LimitEnd end) {
  // Not every whole number in between need be taken (a channel's clock sources), but one
  // this far inside an end is: a field that takes none has wrong limits.
  constexpr int kMostStepsInside = 16;
  auto document = documents::NewDocument(model_number);
  bool every_field_takes_one = true;
  ForEachValue(document->FieldTable(), [&](const FieldEntry& field, int channel) {
    // Limits are asked of the document as filled so far, so a value set earlier in the walk can
    // change the range of a later one.
    const Limits limits = LimitsOf(field.kind, *document, channel);
    double value = end == LimitEnd::kLowest ? limits.min : limits.max;
    int steps = 0;
    // Moves inward by 1 until the field accepts: if a maximum of 8 and then 7 were refused, 6
    // would be set after two steps. The 17th refusal gives up.
    while (!FieldTakes(field, *document, channel, value)) {
      if (++steps > kMostStepsInside) {
        every_field_takes_one = false;
        // Ends only this call for one value, so the flag has to carry the failure out to the final
        // check.
        return;
      }
      value += end == LimitEnd::kLowest ? 1 : -1;
    }
    field.set(*document, channel, value);
  });
  if (!every_field_takes_one) return nullptr;
  return document;
}

std::vector<std::uint8_t> Record(documents::Document& document) {
  auto archive = documents::Archive::ForStoring();
  document.Serialize(archive);
  return archive.Stored();
}

}  // namespace qrv500::documents::test
