// The dialog template of the filter forms: every control with its id, text and place in
// dialog units. The 521's template is 369 x 259 units; the fixed-response models' is
// 363 x 257 and shows a fixed text instead of the filter type lists.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "forms/filter_words.h"

namespace kelvo::filter_template {

struct DialogRect {
  int x;
  int y;
  int width;
  int height;
};

enum class Kind {
  Text,        // static text, left-aligned
  Heading,     // column heading
  Edit,        // edit field, left-aligned
  NumberEdit,  // edit field, right-aligned
  Button,
  Radio,
  ModelRadio,  // a radio button whose text follows the model number ("521 Parallel")
  List,        // drop-down list
  StatusLine,  // centred text in a sunken frame
};

inline constexpr int kNoId = -1;

struct Control {
  int id;
  Kind kind;
  std::string_view text;
  DialogRect rect;
  // What a screen reader calls it when its text does not say it (an edit field's label).
  std::string_view name = {};
};

// Control ids the form acts on.
namespace id {
inline constexpr int kChassisAddress = 1004;
inline constexpr int kBoardNumber = 1000;
inline constexpr int kOk = 1001;
inline constexpr int kApply = 1002;
inline constexpr int kCancel = 1003;
inline constexpr int kDc = 1053;
inline constexpr int kAc = 1054;
inline constexpr int kPacerClock = 1055;
inline constexpr int kReferenceAGround = 1056;
inline constexpr int kReferenceAMinus = 1057;
inline constexpr int kReferenceBGround = 1058;
inline constexpr int kReferenceBMinus = 1059;
inline constexpr int kOutputParallel = 1060;   // output mode 0
inline constexpr int kOutputMultiplex = 1061;  // 1
inline constexpr int kOutputScope = 1062;      // 2
inline constexpr int kOutputChannel = 1063;
inline constexpr int kStatusLine = 1077;
}  // namespace id

// Top of the form, in tab order.
inline constexpr std::array kTopControls{
    Control{kNoId, Kind::Text, "Chassis Address", {13, 13, 52, 14}},
    Control{id::kChassisAddress, Kind::Edit, "", {72, 13, 40, 14}, "Chassis Address"},
    Control{kNoId, Kind::Text, "Board Number", {13, 30, 52, 14}},
    Control{id::kBoardNumber, Kind::Edit, "", {72, 30, 40, 14}, "Board Number"},
    Control{id::kOk, Kind::Button, "OK", {159, 14, 50, 30}},
    Control{id::kApply, Kind::Button, "Apply", {214, 14, 50, 30}},
    Control{id::kCancel, Kind::Button, "Cancel", {269, 14, 50, 30}},
};

// The channel grid: one row per channel at y = 65 + 14 * channel, 12 units high.
inline constexpr int kRowTop = 65;
inline constexpr int kRowPitch = 14;
inline constexpr int kRowHeight = 12;
inline constexpr int kHeadingTop = 55;
inline constexpr int kHeadingHeight = 8;

// x and width of each column; the headings name them.
struct Column {
  std::string_view heading;  // empty for the row labels
  int x;
  int width;
};
inline constexpr Column kRowLabelColumn{"", 13, 81};
inline constexpr Column kGainColumn{"Gain", 100, 48};
inline constexpr Column kFilterTypeColumn{"Filter Type", 149, 58};
inline constexpr Column kClockSourceColumn{"Clock Source", 208, 71};
inline constexpr Column kFcColumn{"Filter Fc", 280, 40};
inline constexpr std::array kHeadedColumns{kGainColumn, kFilterTypeColumn, kClockSourceColumn,
                                           kFcColumn};
// The fixed-response models' centred filter text, in place of the filter type list.
inline constexpr Column kFixedFilterTextColumn{"Filter Type", 153, 51};

struct ChannelRowIds {
  int label;
  int gain;
  int filter_type;
  int clock_source;
  int fc;
};
inline constexpr std::array<ChannelRowIds, 8> kChannelRows{{
    {1011, 1005, 1006, 1008, 1010},
    {1023, 1012, 1032, 1039, 1046},
    {1024, 1013, 1033, 1040, 1047},
    {1025, 1014, 1034, 1041, 1048},
    {1026, 1015, 1035, 1042, 1049},
    {1028, 1017, 1036, 1043, 1050},
    {1030, 1019, 1037, 1044, 1051},
    {1031, 1021, 1038, 1045, 1052},
}};

constexpr DialogRect RowRect(const Column& column, int channel) {
  return {column.x, kRowTop + kRowPitch * channel, column.width, kRowHeight};
}

// The group boxes along the bottom, each with the controls inside it, in tab order.
struct Group {
  std::string_view title;
  DialogRect rect;
  std::span<const Control> controls;
};

inline constexpr int kGroupTop = 185;
inline constexpr int kGroupHeight = 44;

inline constexpr std::array kCouplingControls{
    Control{id::kDc, Kind::Radio, filter_words::kCoupling[0], {29, 199, 30, 10}},
    Control{id::kAc, Kind::Radio, filter_words::kCoupling[1], {29, 212, 30, 10}},
};
inline constexpr std::array kPacerClockControls{
    Control{id::kPacerClock, Kind::NumberEdit, "", {78, 203, 32, 14}, "Pacer Clock"},
};
inline constexpr std::array kReferenceAControls{
    Control{id::kReferenceAGround, Kind::Radio, filter_words::kReference[0], {134, 199, 44, 10}},
    Control{id::kReferenceAMinus, Kind::Radio, filter_words::kReference[1], {134, 212, 44, 10}},
};
inline constexpr std::array kReferenceBControls{
    Control{id::kReferenceBGround, Kind::Radio, filter_words::kReference[0], {195, 199, 44, 10}},
    Control{id::kReferenceBMinus, Kind::Radio, filter_words::kReference[1], {195, 212, 44, 10}},
};
inline constexpr std::array kOutputControls{
    Control{id::kOutputParallel, Kind::ModelRadio, filter_words::kOwnOutputModes[0],
            {252, 194, 56, 10}},
    Control{id::kOutputMultiplex, Kind::ModelRadio, filter_words::kOwnOutputModes[1],
            {252, 205, 56, 10}},
    Control{id::kOutputScope, Kind::Radio, filter_words::kScopeOutputMode, {252, 216, 56, 10}},
    Control{kNoId, Kind::Text, "Channel", {310, 204, 30, 8}},
    Control{id::kOutputChannel, Kind::List, "", {310, 214, 25, 12}, "Output Connector Channel"},
};

inline constexpr std::array kGroups{
    Group{"Coupling", {13, kGroupTop, 52, kGroupHeight}, kCouplingControls},
    Group{"Pacer Clock", {68, kGroupTop, 52, kGroupHeight}, kPacerClockControls},
    Group{"Ref. Voltage 0-3", {122, kGroupTop, 62, kGroupHeight}, kReferenceAControls},
    Group{"Ref. Voltage 4-7", {183, kGroupTop, 62, kGroupHeight}, kReferenceBControls},
    Group{"Output Connector", {247, kGroupTop, 103, kGroupHeight}, kOutputControls},
};

inline constexpr Control kStatusLine{id::kStatusLine, Kind::StatusLine, "", {13, 233, 338, 11},
                                     "Status"};

}  // namespace kelvo::filter_template
