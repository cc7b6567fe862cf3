// The document of an eight-channel filter module: one implementation for all eight
// models, told apart by their model table entry.
#pragma once

#include "document/family_document.h"
#include "filter/filter_fields.h"
#include "filter/filter_model.h"

namespace qrv500::documents {

// The fields are public: the form and the tools read and write them directly.
class FilterDocument : public FamilyDocument<FilterFields, kFilterModels> {
 public:
  const FamilyFieldTable& FieldTable() const override;
  void Serialize(Archive& archive) override;

  // Program52xChannel for channels 0 to 7, then the references A and B, pacer clock,
  // coupling, output routing and BITE.
  int ProgramModule() override;
  // Get52xChannel for channels 0 to 7, then the references A and B, pacer clock,
  // coupling and output routing. Address and BITE fields are never read.
  int ReadModule() override;

  // Copy channel 0's setting into channels 1 to 7; they send nothing and leave the
  // modified flag alone.
  void SetSameGain();
  void SetSameClockSource();

  // Channel c's filter type as a fixed-response form shows and keeps it: an index
  // without an entry is the model's "New" one, never one the drivers refuse.
  int ShownFilterType(int channel) const;
  // Every channel's filter type replaced by its shown one.
  void KeepShownFilterTypes();

 protected:
  explicit FilterDocument(const FilterModel& model) : FamilyDocument(model) {}

  void SetNewValues() override;
  std::vector<FieldCorrection> CorrectLoadedValues() override;
};

}  // namespace qrv500::documents
