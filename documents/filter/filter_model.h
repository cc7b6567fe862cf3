// The eight filter models: everything in which their documents differ.
#pragma once

#include <array>
#include <string_view>

#include "document/module_identity.h"

namespace qrv500::documents {

// Filter type indexes.
inline constexpr int kElliptic = 0;
inline constexpr int kLinearPhase = 1;

struct FilterModel {
  ModuleIdentity identity;
  int default_filter_type;             // "New" filter type index of every channel
  std::string_view fixed_filter_text;  // "Butterworth" or "Bessel"; empty on the 521
  double max_cutoff_hz;                // top of the range of filter type index 1
};

// In the order the document types are registered.
// clang-format off
inline constexpr std::array<FilterModel, 8> kFilterModels{{
    {{521, 12, ".521", "QRV521", "QRV-521 Multi-channel Low-pass Filter"},
     kElliptic, "", 50000.0},
    {{523, 14, ".523", "QRV523", "QRV-523 Multi-channel Butterworth Low-pass Filter"},
     kLinearPhase, "Butterworth", 70000.0},
    {{524, 15, ".524", "QRV524", "QRV-524 Multi-channel Bessel Low-pass Filter"},
     kLinearPhase, "Bessel", 60000.0},
    {{525, 16, ".525", "QRV525", "QRV-525 Multi-channel Butterworth Low-pass Filter"},
     kLinearPhase, "Butterworth", 70000.0},
    {{526, 17, ".526", "QRV526", "QRV-526 Multi-channel Bessel Low-pass Filter"},
     kLinearPhase, "Bessel", 40000.0},
    {{527, 18, ".527", "QRV527", "QRV-527 Multi-channel Butterworth Low-pass Filter"},
     kLinearPhase, "Butterworth", 70000.0},
    {{528, 19, ".528", "QRV528", "QRV-528 Multi-channel Bessel Low-pass Filter"},
     kLinearPhase, "Bessel", 70000.0},
    {{529, 20, ".529", "QRV529", "QRV-529 Multi-channel Bessel Low-pass Filter"},
     kLinearPhase, "Bessel", 40000.0},
}};
// clang-format on

// The cut-off range of a channel with filter type index filter_type: index 1 has
// 0.5 Hz to the model's maximum; every other index (also -1 or above 1, which only a
// file or a module can give) has the Elliptic range, 1 Hz to 100 kHz.
constexpr CutoffRange FilterCutoffRange(const FilterModel& model, int filter_type) {
  if (filter_type == kLinearPhase) return {0.5, model.max_cutoff_hz};
  return {1.0, 100000.0};
}

}  // namespace qrv500::documents
