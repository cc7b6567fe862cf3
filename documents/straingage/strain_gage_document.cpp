/*
 * Moves the settings of a strain gage module between the document, its archive and the module.
 * ProgramModule and ReadModule hand their driver calls to FirstFailure as callables and mark the
 * document modified when the status is 0. Automatic zeroing runs apart from them: AutoZeroChannel
 * starts a calibration and then blocks its caller while it polls, with the clock, the limit and
 * the pause taken from auto_zero_timing_.
 */
#include "straingage/strain_gage_document.h"

#include "document/same_setting.h"
#include "qrv53xw.h"
#include "status_messages.h"
#include "straingage/strain_gage_field_table.h"

namespace qrv500::documents {

namespace {

constexpr double kNewCutoffHz = 1000.0;

StrainGageFields NewStrainGageFields() {
  StrainGageFields fields;
  fields.m_dFc.fill(kNewCutoffHz);
  return fields;
}

// The module's result code of a finished calibration, by position.
constexpr int kAutoZeroResultStatus[] = {kStatusOk,
                                         kStatusCouldNotZero,
                                         kStatusTimeExceededAbort,
                                         kStatusMacroZeroAbort,
                                         kStatusMicroZeroAbort};

// A result code the system does not know is a calibration that did not zero.
int AutoZeroResultStatus(int result_code) {
  // The range is tested before the table is indexed: 2 gives kStatusTimeExceededAbort, while -1
  // and 5 both give kStatusCouldNotZero.
  if (result_code < 0 || result_code >= static_cast<int>(std::size(kAutoZeroResultStatus)))
    return kStatusCouldNotZero;
  return kAutoZeroResultStatus[result_code];
}

}  // namespace

const FamilyFieldTable& StrainGageDocument::FieldTable() const { return kStrainGageFieldTable; }

void StrainGageDocument::Serialize(Archive& archive) {
  // The order of these calls is the order in which the values pass through the archive, so a
  // document must be read in the same order in which it was written.
  archive.Exchange(m_nChassisAddress);
  archive.Exchange(m_nBoardNumber);
  archive.Exchange(m_nGain);
  archive.Exchange(m_dFc);
  archive.Exchange(m_nCoupling);
  archive.Exchange(m_nOutputChannel);
  archive.Exchange(m_nOutputMode);
  archive.Exchange(m_nExcitation);
  archive.Exchange(m_nExcitationEnable);
  archive.Exchange(m_nBypass);
  archive.Exchange(m_nCalibration);
  archive.Exchange(m_nAutoZero);
  archive.Exchange(m_nBiteChannel);
  archive.Exchange(m_nBiteSelector);
  archive.Exchange(m_nBiteEnable);
}

void StrainGageDocument::SetNewValues() {
  // Assigning through the base replaces the StrainGageFields part alone; the rest of the document
  // stays as it is.
  static_cast<StrainGageFields&>(*this) = NewStrainGageFields();
}

std::vector<FieldCorrection> StrainGageDocument::CorrectLoadedValues() {
  // The second document has the same model and the values of a new document, so the correction
  // works from the same defaults that SetNewValues gives.
  StrainGageDocument fresh(Model());
  fresh.SetNewValues();
  return CorrectFields(kStrainGageFieldTable, *this, fresh);
}

int StrainGageDocument::ProgramModule() {
  const ModuleCall call = Module();
  // The same setting of every channel, one call each.
  const auto each_channel = [&call](auto driver_export, const auto& values) {
    // Nothing is sent here: the result is a callable that makes the calls when FirstFailure runs
    // it. It refers to the document's own array, not to a copy, so the array must outlive it.
    return [&call, driver_export, &values] {
      return EachChannel<kStrainGageChannels>(
          [&](int c) { return call(driver_export, c, values[c]); });
    };
  };
  const int status = FirstFailure(
      each_channel(Program53xGain, m_nGain),
      each_channel(Program53xFilterFc, m_dFc),
      [&] { return call(Program53xCoupling, m_nCoupling); },
      [&] { return call(Program53xOutputMUX, m_nOutputMode, m_nOutputChannel); },
      [&] { return call(Program53xBite, m_nBiteEnable, m_nBiteSelector, m_nBiteChannel); },
      each_channel(Program53xFilterBypass, m_nBypass),
      each_channel(Program53xExcitation, m_nExcitation),
      each_channel(Program53xExcitationEnable, m_nExcitationEnable),
      each_channel(Program53xCalibration, m_nCalibration));
  if (status == 0) SetModifiedFlag();
  return status;
}

// The m_nBite settings are programmed but not read back here, so they keep the values the document
// had.
int StrainGageDocument::ReadModule() {
  const ModuleCall call = Module();
  // The same setting of every channel, read straight into the document's fields.
  const auto each_channel = [&call](auto driver_export, auto& values) {
    return [&call, driver_export, &values] {
      return EachChannel<kStrainGageChannels>(
          [&](int c) { return call(driver_export, c, &values[c]); });
    };
  };
  const int status = FirstFailure(
      each_channel(Get53xGain, m_nGain),
      each_channel(Get53xFilterFc, m_dFc),
      [&] { return call(Get53xCoupling, &m_nCoupling); },
      [&] { return call(Get53xOutputMUX, &m_nOutputMode, &m_nOutputChannel); },
      each_channel(Get53xFilterBypass, m_nBypass),
      each_channel(Get53xExcitation, m_nExcitation),
      each_channel(Get53xExcitationEnable, m_nExcitationEnable),
      each_channel(Get53xCalibration, m_nCalibration));
  if (status == 0) SetModifiedFlag();
  return status;
}

// Returns the status of a failed driver call at once, otherwise the translated result of the
// calibration. The pause comes before the first poll as well, so even a quick calibration takes
// one pause.
int StrainGageDocument::AutoZeroChannel(int channel) {
  const ModuleCall call = Module();
  if (const int status = call(Program53xEnableAutoCal, channel); status != 0) return status;
  const AutoZeroTiming& timing = auto_zero_timing_;
  const auto started = timing.now();
  for (;;) {
    timing.wait_between_polls();
    // Starts as busy, so that the wait ends only on an explicit 0 from the module.
    int in_progress = 1;
    int result_code = 0;
    if (const int status = call(Get53xAutoCalStatus, &in_progress, &result_code); status != 0)
      return status;
    // Tested before the limit, so a calibration that is found finished on a late poll still gives
    // its own result. With the default timing the limit is noticed on the first poll that ends 120
    // s or more after the start. The status is then the same as for the module's own result code
    // 2, and a caller cannot tell the two apart.
    if (in_progress == 0) return AutoZeroResultStatus(result_code);
    // A module that never finishes would otherwise hold the program for ever.
    if (timing.now() - started >= timing.limit) return kStatusTimeExceededAbort;
  }
}

int StrainGageDocument::ResetAutoZero() {
  const ModuleCall call = Module();
  return call(Program53xResetAutoCal);
}

void StrainGageDocument::SetSameGain() { CopyChannel0ToAll(m_nGain); }

}  // namespace qrv500::documents
