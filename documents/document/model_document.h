// One document class per model, made from its family's implementation and its model
// table entry.
#pragma once

namespace qrv500::documents {

template <class Family, int ModelNumber>
class ModelDocument : public Family {
 public:
  static constexpr const auto& kModel = Family::FindModel(ModelNumber);

  ModelDocument() : Family(kModel) {}
};

}  // namespace qrv500::documents
