// The dialog template of the strain gage forms (531 to 534): every control with its id,
// text, list entries, place in dialog units and the document field it shows.
#pragma once

#include <array>

#include "forms/dialog_template.h"
#include "forms/form_control_ids.h"
#include "straingage/strain_gage_fields.h"

namespace kelvo {

// The controls that only the strain gage forms have; the others are in
// form_control_ids.h.
namespace strain_gage_id {
using Channels = std::array<int, qrv500::documents::kStrainGageChannels>;
inline constexpr Channels kExcitationLists{1007, 1009, 1016, 1018};
inline constexpr Channels kEnableBoxes{1068, 1069, 1070, 1071};
inline constexpr Channels kBypassBoxes{1064, 1065, 1066, 1067};
inline constexpr Channels kCalibrationLists{1020, 1022, 1027, 1029};
inline constexpr Channels kAutoZeroBoxes{1073, 1074, 1075, 1076};
inline constexpr int kStart = 1072;
inline constexpr int kResetAutoZero = 1078;
}  // namespace strain_gage_id

// The template of a model, at its row's size; the output mode buttons carry its number.
DialogTemplate MakeStrainGageDialogTemplate(int model_number);

}  // namespace kelvo
