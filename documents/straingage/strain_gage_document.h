// The document of a four-channel strain gage controller module: one implementation for
// all four models, told apart by their model table entry.
#pragma once

#include <utility>

#include "document/family_document.h"
#include "straingage/auto_zero_timing.h"
#include "straingage/strain_gage_fields.h"
#include "straingage/strain_gage_model.h"

namespace qrv500::documents {

// The fields are public: the form and the tools read and write them directly.
class StrainGageDocument : public FamilyDocument<StrainGageFields, kStrainGageModels> {
 public:
  const FamilyFieldTable& FieldTable() const override;
  void Serialize(Archive& archive) override;

  // Gains, cut-offs, coupling, output routing, BITE, bypasses, excitation voltages,
  // excitation enables, calibration shunts: 27 calls in that order.
  int ProgramModule() override;
  // The same order without BITE: 26 calls. Address, BITE and automatic zero choices
  // are never read.
  int ReadModule() override;

  // Starts the automatic zero calibration of channel 0 to 3 and polls until the module
  // reports its end: 0, or -50 to -53 by the module's result code (-50 for a result
  // code without a status of its own), -51 when the module is still busy after the
  // timing's limit, or the first failed transaction's status.
  int AutoZeroChannel(int channel);
  // Resets the automatic zero of all channels.
  int ResetAutoZero();

  // Copies channel 0's gain into channels 1 to 3; sends nothing, leaves the flag alone.
  void SetSameGain();

  void SetAutoZeroTiming(AutoZeroTiming timing) { auto_zero_timing_ = std::move(timing); }
  const AutoZeroTiming& GetAutoZeroTiming() const { return auto_zero_timing_; }

 protected:
  explicit StrainGageDocument(const StrainGageModel& model) : FamilyDocument(model) {}

  void SetNewValues() override;
  // An empty file opens with the "New" values.
  bool OpensEmptyFile() const override { return true; }
  std::vector<FieldCorrection> CorrectLoadedValues() override;

 private:
  AutoZeroTiming auto_zero_timing_;
};

}  // namespace qrv500::documents
