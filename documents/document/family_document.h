// What the documents of both families share: their model table entry, and the module
// address among their fields.
#pragma once

#include <type_traits>

#include "document/document.h"

namespace qrv500::documents {

// Fields: the family's settings; kModels: its model table.
template <class Fields, const auto& kModels>
class FamilyDocument : public Document, public Fields {
 public:
  using ModelEntry = typename std::remove_cvref_t<decltype(kModels)>::value_type;

  const ModuleIdentity& Identity() const override { return model_.identity; }
  const ModelEntry& Model() const { return model_; }

  int ChassisAddress() const override { return this->m_nChassisAddress; }
  int BoardNumber() const override { return this->m_nBoardNumber; }
  void SetModuleAddress(int chassis_address, int board_number) override {
    this->m_nChassisAddress = chassis_address;
    this->m_nBoardNumber = board_number;
  }

  static consteval const ModelEntry& FindModel(int model_number) {
    for (const ModelEntry& model : kModels)
      if (model.identity.model_number == model_number) return model;
    throw "no such model in this family";
  }

 protected:
  explicit FamilyDocument(const ModelEntry& model) : model_(model) {}

 private:
  const ModelEntry& model_;
};

}  // namespace qrv500::documents
