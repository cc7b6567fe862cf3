/*
 * Produces the flat list of controls that makes up the strain gage form, each with its kind and
 * rectangle and, where needed, an id, text or entries. The fixed parts are constexpr arrays; the
 * channel grid comes from crossing the rows of kStrainGageChannelIds with kStrainGageColumns, so
 * that one column entry yields a heading and a control in each row. All rectangles are relative to
 * the form, not to the group box around them. The list refers to its texts without copying them,
 * including the output mode words that the caller supplies.
 */
#include "forms/strain_gage_template.h"

#include "document/setting_words.h"

namespace kelvo {

namespace {

// Rows are 13 units apart and 12 high, which leaves one unit between them; the taller controls of
// the first row use up that unit, from 85 to 98.
constexpr std::array<int, 4> kRowY{85, 98, 111, 124};
constexpr int kRowHeight = 12;
constexpr int kRowLabelX = 13;
constexpr int kRowLabelWidth = 81;
// Indexed by row together with kRowY and kStrainGageChannelIds, so all three must keep the same
// channel order.
constexpr std::array<const char*, 4> kRowLabels{"Channel 0", "Channel 1", "Channel 2", "Channel 3"};
constexpr std::array<const char*, 4> kAutoZeroBoxes{"Calibrate Channel 0", "Calibrate Channel 1",
                                                    "Calibrate Channel 2", "Calibrate Channel 3"};

using Ids = StrainGageChannelIds;
using qrv500::documents::SettingKind;
namespace words = qrv500::documents::words;
using enum ControlKind;

// clang-format off
constexpr DialogControl kTop[] = {
    {.text = "Chassis Address", .rect = {9, 9, 52, 14}},
    {.id = form_id::kChassisAddress, .kind = kEdit, .rect = {68, 9, 40, 14},
     .name = "Chassis Address"},
    {.text = "Board Number", .rect = {9, 26, 52, 14}},
    {.id = form_id::kBoardNumber, .kind = kEdit, .rect = {68, 26, 40, 14},
     .name = "Board Number"},
    {.id = form_id::kOk, .kind = kPushButton, .text = "OK", .rect = {155, 10, 50, 30}},
    {.id = form_id::kApply, .kind = kPushButton, .text = "Apply", .rect = {210, 10, 50, 30}},
    {.id = form_id::kCancel, .kind = kPushButton, .text = "Cancel",
     .rect = {265, 10, 50, 30}},
};

// The index into form_id::kCoupling is the stored value: 0 for DC, 1 for AC.
constexpr DialogControl kCoupling[] = {
    {.kind = kGroupBox, .text = "Coupling", .rect = {9, 181, 52, 44}},
    {.id = form_id::kCoupling[0], .kind = kRadioButton, .text = "DC", .rect = {25, 194, 30, 10}},
    {.id = form_id::kCoupling[1], .kind = kRadioButton, .text = "AC", .rect = {25, 208, 30, 10}},
};

constexpr DialogControl kAutoZeroButtons[] = {
    {.id = strain_gage_id::kStart, .kind = kPushButton, .text = "Start",
     .rect = {172, 156, 44, 44}},
    {.id = strain_gage_id::kResetAutoZero, .kind = kPushButton,
     .text = "Automatic Zero Reset Calibration", .rect = {88, 206, 128, 12}},
};
// clang-format on

constexpr DialogRect kAutoZeroGroup{77, 144, 150, 81};
constexpr int kAutoZeroBoxX = 91;
// Boxes 10 high at steps of 12; the last ends at 200, above the reset button at 206.
constexpr std::array<int, 4> kAutoZeroBoxY{154, 166, 178, 190};
constexpr int kAutoZeroBoxWidth = 77;
constexpr int kAutoZeroBoxHeight = 10;

constexpr DialogRect kOutputGroup{243, 181, 103, 44};
constexpr DialogRect kOutputModeFrame{246, 194, 97, 29};
constexpr std::array<int, 3> kOutputModeY{190, 201, 212};
constexpr int kOutputModeX = 248;
// The buttons end at 248 + 55 = 303, three units before the channel list at 306.
constexpr int kOutputModeWidth = 55;
constexpr int kOutputModeHeight = 10;

// The form offers the first four output connector channels.
constexpr auto kOutputChannels = std::span(words::kChannelNumber).first<4>();

// clang-format off
constexpr DialogControl kOutputChannel[] = {
    {.text = "Channel", .rect = {306, 200, 30, 8}},
    {.id = form_id::kOutputChannel, .kind = kDropDownList, .rect = {306, 210, 25, 12},
     .name = "Output Connector Channel", .entries = kOutputChannels},
};

// Starts at 233, below the group boxes, which end at 225 (144 + 81 and 181 + 44).
constexpr DialogControl kStatus{.id = form_id::kStatusLine, .kind = kStatusLine,
                                .rect = {9, 233, 338, 11}};
// clang-format on

}  // namespace

// clang-format off
const std::array<StrainGageColumn, 6> kStrainGageColumns{{
    {&Ids::gain, kDropDownList, 100, 48, kRowHeight, "Gain", {100, 74, 48, 8},
     SettingKind::kGain, {}},
    {&Ids::excitation, kDropDownList, 151, 48, kRowHeight, "Excitation\nVoltage",
     {153, 64, 40, 16}, SettingKind::kExcitation, {}},
    {&Ids::enable, kCheckBox, 201, 10, 8, "Enable", {193, 73, 28, 8}, SettingKind::kSwitch, {}},
    {&Ids::cutoff, kEdit, 222, 40, kRowHeight, "Filter Fc", {227, 74, 30, 8},
     SettingKind::kCutoff,
     Qt::AlignRight | Qt::AlignVCenter},
    {&Ids::bypass, kCheckBox, 265, 10, 8, "Bypass\nFilter", {257, 64, 28, 16}, SettingKind::kSwitch, {}},
    {&Ids::calibration, kDropDownList, 286, 48, kRowHeight, "Calibration\nShunt\nResistor",
     {288, 57, 48, 24}, SettingKind::kCalibration, {}},
}};
// clang-format on

std::array<std::string, 3> StrainGageOutputModes(int model_number) {
  // Returned as owning strings because the template keeps only pointers to their characters.
  std::array<std::string, 3> texts;
  for (std::size_t mode = 0; mode < texts.size(); ++mode)
    texts[mode] = words::OutputModeWord(model_number, static_cast<int>(mode));
  return texts;
}

// The result points into output_modes, so the caller must keep that array alive, unmoved and
// unchanged while it uses the list.
std::vector<DialogControl> StrainGageDialogTemplate(const std::array<std::string, 3>& output_modes) {
  std::vector<DialogControl> controls(std::begin(kTop), std::end(kTop));
  for (const StrainGageColumn& column : kStrainGageColumns)
    controls.push_back({.text = column.heading, .rect = column.heading_rect});
  for (std::size_t row = 0; row < kStrainGageChannelIds.size(); ++row) {
    const Ids& ids = kStrainGageChannelIds[row];
    const int y = kRowY[row];
    // The row label has an id, unlike the column headings, because the form looks it up to name
    // the controls of its row.
    controls.push_back({.id = ids.label,
                        .text = kRowLabels[row],
                        .rect = {kRowLabelX, y, kRowLabelWidth, kRowHeight}});
    for (const StrainGageColumn& column : kStrainGageColumns) {
      // The first row's check boxes and edit field are one unit taller.
      const bool taller = row == 0 && column.kind != kDropDownList;
      // Filter Fc becomes {222, 85, 40, 13} in the first row and {222, 98, 40, 12} in the second.
      // WordsOf is called only for drop-down lists; check boxes and edit fields get an empty span,
      // so their settings need no words.
      controls.push_back({.id = ids.*column.id,
                          .kind = column.kind,
                          .rect = {column.x, y, column.width, column.height + (taller ? 1 : 0)},
                          .entries = column.kind == kDropDownList ? WordsOf(column.setting)
                                                                  : std::span<const std::string_view>{},
                          .alignment = column.alignment});
    }
  }
  controls.insert(controls.end(), std::begin(kCoupling), std::end(kCoupling));
  controls.push_back({.kind = kGroupBox, .text = "Automatic Zero", .rect = kAutoZeroGroup});
  // These boxes stand in a group of their own and not in the grid, so auto_zero has no entry in
  // kStrainGageColumns and is added here.
  for (std::size_t channel = 0; channel < kStrainGageChannelIds.size(); ++channel)
    controls.push_back(
        {.id = kStrainGageChannelIds[channel].auto_zero,
         .kind = kCheckBox,
         .text = kAutoZeroBoxes[channel],
         .rect = {kAutoZeroBoxX, kAutoZeroBoxY[channel], kAutoZeroBoxWidth, kAutoZeroBoxHeight}});
  controls.insert(controls.end(), std::begin(kAutoZeroButtons), std::end(kAutoZeroButtons));
  controls.push_back({.kind = kGroupBox, .text = "Output Connector", .rect = kOutputGroup});
  controls.push_back({.kind = kFrame, .rect = kOutputModeFrame});
  // Id, text and position share the index mode, which is also the number the form stores, so the
  // words must come in mode order.
  for (std::size_t mode = 0; mode < output_modes.size(); ++mode)
    controls.push_back(
        {.id = form_id::kOutputModes[mode],
         .kind = kRadioButton,
         .text = output_modes[mode].c_str(),
         .rect = {kOutputModeX, kOutputModeY[mode], kOutputModeWidth, kOutputModeHeight}});
  controls.insert(controls.end(), std::begin(kOutputChannel), std::end(kOutputChannel));
  controls.push_back(kStatus);
  return controls;
}

}  // namespace kelvo
