#include "filter/filter_document.h"

#include <cmath>

#include "document/field_limits.h"
#include "document/same_setting.h"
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

// The ranges that the form and the drivers rely on.
constexpr IndexLimit<FilterFields> kIndexLimits[] = {
    Limit<FilterFields, &FilterFields::m_nGain>("m_nGain", 0, 9),
    Limit<FilterFields, &FilterFields::m_nFilterType>("m_nFilterType", 0, 1),
    Limit<FilterFields, &FilterFields::m_nClockSource>("m_nClockSource", 0, 11),
    Limit<FilterFields, &FilterFields::m_nOutputMode>("m_nOutputMode", 0, 2),
    Limit<FilterFields, &FilterFields::m_nOutputChannel>("m_nOutputChannel", 0, 7),
    Limit<FilterFields, &FilterFields::m_nBiteSelector>("m_nBiteSelector", 0, 1),
    Limit<FilterFields, &FilterFields::m_nBiteChannel>("m_nBiteChannel", 0, 7),
};

bool IsUsableCutoff(double hz) { return std::isfinite(hz) && hz >= 0.0; }

}  // namespace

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
  static_cast<FilterFields&>(*this) = NewFilterFields(Model());
}

std::vector<FieldCorrection> FilterDocument::CorrectLoadedValues() {
  FilterFields fresh = NewFilterFields(Model());
  std::vector<FieldCorrection> corrections;
  CorrectIndexes<FilterFields>(*this, fresh, kIndexLimits, corrections);
  CorrectField<double>("m_dFc", true, m_dFc, fresh.m_dFc, IsUsableCutoff, corrections);
  return corrections;
}

int FilterDocument::ProgramModule() {
  const ModuleCall call = Module();
  const int status = FirstFailure(
      [&] {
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
        return EachChannel<kFilterChannels>([&](int c) {
          return call(
              Get52xChannel, c, &m_nGain[c], &m_nFilterType[c], &m_nClockSource[c], &m_dFc[c]);
        });
      },
      [&] { return call(Get52xReferenceA, &m_nReferenceA); },
      [&] { return call(Get52xReferenceB, &m_nReferenceB); },
      [&] { return call(Get52xPacerClock, &m_nPacerClock); },
      [&] { return call(Get52xCoupling, &m_nCoupling); },
      [&] { return call(Get52xOutputMUX, &m_nOutputMode, &m_nOutputChannel); });
  if (status == 0) SetModifiedFlag();
  return status;
}

void FilterDocument::SetSameGain() { CopyChannel0ToAll(m_nGain); }

void FilterDocument::SetSameClockSource() { CopyChannel0ToAll(m_nClockSource); }

}  // namespace qrv500::documents
