// The control ids that every module form's template gives the same control, whatever
// the family: the top row, the channel rows' labels, gain lists and cut-off fields (as
// far as the family has channels), coupling, output connector and status line.
#pragma once

#include <array>

namespace kelvo::form_id {

inline constexpr int kBoardNumber = 1000;
inline constexpr int kOk = 1001;
inline constexpr int kApply = 1002;
inline constexpr int kCancel = 1003;
inline constexpr int kChassisAddress = 1004;
// The filter modules', the most a family has.
inline constexpr int kMostChannels = 8;
inline constexpr std::array<int, kMostChannels> kChannelLabels{1011, 1023, 1024, 1025, 1026, 1028, 1030, 1031};
inline constexpr std::array<int, kMostChannels> kGainLists{1005, 1012, 1013, 1014, 1015, 1017, 1019, 1021};
inline constexpr std::array<int, kMostChannels> kCutoffFields{1010, 1046, 1047, 1048, 1049, 1050, 1051, 1052};
inline constexpr std::array<int, 2> kCoupling{1053, 1054};           // DC, AC
inline constexpr std::array<int, 3> kOutputModes{1060, 1061, 1062};  // by output mode index
inline constexpr int kOutputChannel = 1063;
inline constexpr int kStatusLine = 1077;

// Where each row's "Channel c" text stands, in dialog units.
inline constexpr int kChannelLabelX = 13;
inline constexpr int kChannelLabelWidth = 81;

}  // namespace kelvo::form_id
