// The four strain gage models: everything in which their documents differ.
#pragma once

#include <array>

#include "document/module_identity.h"
#include "module_arithmetic/cutoff_code.h"

namespace qrv500::documents {

struct StrainGageModel {
  ModuleIdentity identity;
  CutoffRange cutoff_range;  // what the form lets through
};

// In the order the document types are registered.
// clang-format off
inline constexpr std::array<StrainGageModel, 4> kStrainGageModels{{
    {{531, 24, ".531", "QRV531", "QRV-531 Multi-channel Strain Gage Controller"},
     {5.0, 1275.0}},
    {{532, 25, ".532", "QRV532", "QRV-532 Multi-channel Strain Gage Controller"},
     {5.0, 1275.0}},
    {{533, 26, ".533", "QRV533", "QRV-533 Multi-channel Strain Gage Controller"},
     {185.0, 47220.0}},
    {{534, 27, ".534", "QRV534", "QRV-534 Multi-channel Strain Gage Controller"},
     {185.0, 47220.0}},
}};
// clang-format on

// The module's cut-off code is the integer part of Fc * 16 / scale.
constexpr double CutoffScale(const StrainGageModel& model) {
  return *strain::FcScaleOf(model.identity.module_type);
}
static_assert(CutoffScale(kStrainGageModels[0]) == 5.0);

}  // namespace qrv500::documents
