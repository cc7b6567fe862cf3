// The dialog template of the strain gage forms (531 to 534): every control with its id,
// text, list entries and place in dialog units, built from the table of channel rows.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "document/setting_kind.h"
#include "forms/dialog_control.h"
#include "forms/form_control_ids.h"

namespace kelvo {

// 364 x 255 dialog units.
inline constexpr DialogRect kStrainGageFormRect{0, 0, 364, 255};

// The control ids of one channel row, and the channel's automatic zero box.
struct StrainGageChannelIds {
  int label;
  int gain;
  int excitation;
  int enable;
  int cutoff;
  int bypass;
  int calibration;
  int auto_zero;
};

inline constexpr std::array<StrainGageChannelIds, 4> kStrainGageChannelIds{{
    {1011, 1005, 1007, 1068, 1010, 1064, 1020, 1073},
    {1023, 1012, 1009, 1069, 1046, 1065, 1022, 1074},
    {1024, 1013, 1016, 1070, 1047, 1066, 1027, 1075},
    {1025, 1014, 1018, 1071, 1048, 1067, 1029, 1076},
}};

// One column of the channel grid: its control in each row and its heading.
struct StrainGageColumn {
  int StrainGageChannelIds::*id;
  ControlKind kind;
  int x;
  int width;
  int height;  // a check box's; the others take the row's height
  const char* heading;
  DialogRect heading_rect;
  qrv500::documents::SettingKind setting;  // a list's entries are its words
  Qt::Alignment alignment;
};

extern const std::array<StrainGageColumn, 6> kStrainGageColumns;

// The controls outside the channel grid that only the strain gage forms have; the others
// are in form_control_ids.h.
namespace strain_gage_id {
inline constexpr int kStart = 1072;
inline constexpr int kResetAutoZero = 1078;
}  // namespace strain_gage_id

// The whole template of a model in tab order. Its output mode buttons read
// output_modes, which must outlive the table.
std::vector<DialogControl> StrainGageDialogTemplate(const std::array<std::string, 3>& output_modes);

// The texts of the model's output mode buttons by output mode index: "531 Parallel",
// "531 Multiplex", "540 Scope".
std::array<std::string, 3> StrainGageOutputModes(int model_number);

}  // namespace kelvo
