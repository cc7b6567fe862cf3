// The dialog template of the filter forms: every control with its id, text, list entries,
// place in dialog units and the document field it shows, at the model's row's size. The
// fixed-response models' template shows a fixed text instead of the filter type lists.
#pragma once

#include <array>

#include "filter/filter_fields.h"
#include "filter/filter_model.h"
#include "forms/dialog_template.h"
#include "forms/form_control_ids.h"

namespace kelvo {

// The controls that only the filter forms have; the others are in form_control_ids.h.
namespace filter_id {
inline constexpr std::array<int, qrv500::documents::kFilterChannels> kFilterTypeLists{1006, 1032, 1033, 1034, 1035, 1036, 1037, 1038};
inline constexpr std::array<int, qrv500::documents::kFilterChannels> kClockSourceLists{1008, 1039, 1040, 1041, 1042, 1043, 1044, 1045};
inline constexpr int kPacerClock = 1055;
inline constexpr std::array<int, 2> kReferenceA{1056, 1057};  // Ground, -2.5V
inline constexpr std::array<int, 2> kReferenceB{1058, 1059};
}  // namespace filter_id

DialogTemplate MakeFilterDialogTemplate(const qrv500::documents::FilterModel& model);

}  // namespace kelvo
