// The dialog template of the filter forms: every control with its id, text, list entries
// and place in dialog units, built from the table of channel rows. The 521's template is
// 369 x 259 units; the fixed-response models' is 363 x 257 and shows a fixed text
// instead of the filter type lists.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "filter/filter_model.h"
#include "forms/dialog_control.h"
#include "forms/form_control_ids.h"

namespace kelvo {

// The controls outside the channel grid that only the filter forms have; the others are
// in form_control_ids.h.
namespace filter_id {
inline constexpr int kPacerClock = 1055;
inline constexpr std::array<int, 2> kReferenceA{1056, 1057};  // Ground, -2.5V
inline constexpr std::array<int, 2> kReferenceB{1058, 1059};
}  // namespace filter_id

struct FilterChannelIds {
  int label;
  int gain;
  int filter_type;
  int clock_source;
  int fc;
};

inline constexpr std::array<FilterChannelIds, 8> kFilterChannelIds{{
    {1011, 1005, 1006, 1008, 1010},
    {1023, 1012, 1032, 1039, 1046},
    {1024, 1013, 1033, 1040, 1047},
    {1025, 1014, 1034, 1041, 1048},
    {1026, 1015, 1035, 1042, 1049},
    {1028, 1017, 1036, 1043, 1050},
    {1030, 1019, 1037, 1044, 1051},
    {1031, 1021, 1038, 1045, 1052},
}};

// A model's template with the texts and names its controls point at.
struct FilterDialogTemplate {
  std::vector<DialogControl> controls;  // in tab order
  std::deque<std::string> strings;
};

FilterDialogTemplate MakeFilterDialogTemplate(const qrv500::documents::FilterModel& model);

}  // namespace kelvo
