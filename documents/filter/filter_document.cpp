/*
 * Implements what the filter models share: their new values, file layout, correction of loaded
 * values, and exchange with the module. Programming and reading run their driver calls in a fixed
 * order through FirstFailure, and mark the document modified only when the status is 0. What
 * differs between models comes from Model().
 */
#include "filter/filter_document.h"

#include "document/same_setting.h"
#include "document/setting_words.h"
#include "filter/filter_field_table.h"
#include "module_arithmetic/clock_sources.h"
#include "module_arithmetic/frequency_synthesis.h"
#include "qrv52xw.h"

namespace qrv500::documents {

namespace {

constexpr double kNewCutoffHz = 1000.0;

FilterFields NewFilterFields(const FilterModel& model) {
  FilterFields fields;
  fields.m_dFc.fill(kNewCutoffHz);
  // Each channel on its own clock generator.
  for (int channel = 0; channel < kFilterChannels; ++channel)
    fields.m_nClockSource[channel] = channel;
  fields.m_nFilterType.fill(model.default_filter_type);
  return fields;
}

}  // namespace

const FamilyFieldTable& FilterDocument::FieldTable() const { return kFilterFieldTable; }

// A negative index falls back as well. A valid index is returned even where it differs from the
// model's default.
int FilterDocument::ShownFilterType(int channel) const {
  const int type = m_nFilterType[static_cast<std::size_t>(channel)];
  const bool has_entry = type >= 0 && type < static_cast<int>(words::kFilterType.size());
  return has_entry ? type : Model().default_filter_type;
}

void FilterDocument::KeepShownFilterTypes() {
  for (int channel = 0; channel < kFilterChannels; ++channel)
    m_nFilterType[static_cast<std::size_t>(channel)] = ShownFilterType(channel);
}

// The order of these calls is the file's layout, so moving, adding or dropping one would misread
// files already written.
void FilterDocument::Serialize(Archive& archive) {
  archive.Exchange(m_nChassisAddress);
  archive.Exchange(m_nBoardNumber);
  archive.Exchange(m_nGain);
  archive.Exchange(m_nFilterType);
  archive.Exchange(m_nClockSource);
  archive.Exchange(m_dFc);
  archive.Exchange(m_nCoupling);
  archive.Exchange(m_nReferenceA);
  archive.Exchange(m_nReferenceB);
  archive.Exchange(m_nOutputChannel);
  archive.Exchange(m_nOutputMode);
  archive.Exchange(m_nPacerClock);
  archive.Exchange(m_nBiteChannel);
  archive.Exchange(m_nBiteSelector);
  archive.Exchange(m_nBiteEnable);
}

void FilterDocument::SetNewValues() {
  // The cast assigns the fields alone and leaves the rest of the document as it is.
  static_cast<FilterFields&>(*this) = NewFilterFields(Model());
}

std::vector<FieldCorrection> FilterDocument::CorrectLoadedValues() {
  // A second document of the same model holds the new values, so the loaded ones stay in place to
  // be checked.
  FilterDocument fresh(Model());
  fresh.SetNewValues();
  return CorrectFields(kFilterFieldTable, *this, fresh);
}

int FilterDocument::ProgramModule() {
  const ModuleCall call = Module();
  const int status = FirstFailure(
      [&] {
        // Ascending order matters where channels share a generator, and ReadBackCutoffs relies on
        // it: with channels 0 and 3 on generator 0, both at ratio 50 with cut-offs 1000 and 2000
        // Hz, the clock is set to 50000 and then 100000 Hz, and channel 3's stays.
        return EachChannel<kFilterChannels>([&](int c) {
          return call(
              Program52xChannel, c, m_nGain[c], m_nFilterType[c], m_nClockSource[c], m_dFc[c]);
        });
      },
      [&] { return call(Program52xReferenceA, m_nReferenceA); },
      [&] { return call(Program52xReferenceB, m_nReferenceB); },
      [&] { return call(Program52xPacerClock, m_nPacerClock); },
      [&] { return call(Program52xCoupling, m_nCoupling); },
      [&] { return call(Program52xOutputMUX, m_nOutputMode, m_nOutputChannel); },
      [&] { return call(Program52xBite, m_nBiteEnable, m_nBiteSelector, m_nBiteChannel); });
  if (status == 0) SetModifiedFlag();
  return status;
}

int FilterDocument::ReadModule() {
  const ModuleCall call = Module();
  const int status = FirstFailure(
      [&] {
        // The values go straight into the fields, so a later failure does not undo them. The
        // cut-off is converted after the call because that needs the clock source and filter type
        // just read; on an external clock it stays as reported.
        return EachChannel<kFilterChannels>([&](int c) {
          const int channel_status = call(
              Get52xChannel, c, &m_nGain[c], &m_nFilterType[c], &m_nClockSource[c], &m_dFc[c]);
          // Kept as a cut-off that programs the generator back to the word it was read
          // from, so that a module read and programmed again stays as it was.
          if (channel_status == 0 && filter::IsGenerator(m_nClockSource[c]))
            m_dFc[c] = filter::CutoffThatReports(m_dFc[c], filter::ClockRatio(m_nFilterType[c]));
          return channel_status;
        });
      },
      [&] { return call(Get52xReferenceA, &m_nReferenceA); },
      [&] { return call(Get52xReferenceB, &m_nReferenceB); },
      [&] { return call(Get52xPacerClock, &m_nPacerClock); },
      [&] { return call(Get52xCoupling, &m_nCoupling); },
      [&] { return call(Get52xOutputMUX, &m_nOutputMode, &m_nOutputChannel); });
  // A successful read counts as a change to the document.
  if (status == 0) SetModifiedFlag();
  return status;
}

void FilterDocument::SetSameGain() { CopyChannel0ToAll(m_nGain); }

// Cut-offs are not copied: channels 1 to 7 keep their own, though all now select one clock.
void FilterDocument::SetSameClockSource() { CopyChannel0ToAll(m_nClockSource); }

}  // namespace qrv500::documents
