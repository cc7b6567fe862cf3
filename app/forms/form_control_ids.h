// The control ids that every module form's template gives the same control, whatever
// the family: the top row, coupling, output connector and status line.
#pragma once

#include <array>

namespace kelvo::form_id {

inline constexpr int kBoardNumber = 1000;
inline constexpr int kOk = 1001;
inline constexpr int kApply = 1002;
inline constexpr int kCancel = 1003;
inline constexpr int kChassisAddress = 1004;
inline constexpr std::array<int, 2> kCoupling{1053, 1054};           // DC, AC
inline constexpr std::array<int, 3> kOutputModes{1060, 1061, 1062};  // by output mode index
inline constexpr int kOutputChannel = 1063;
inline constexpr int kStatusLine = 1077;

}  // namespace kelvo::form_id
