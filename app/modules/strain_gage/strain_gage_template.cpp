/*
 * Puts the strain gage dialog together from constant descriptions: a top row, a grid with one row
 * per channel and six columns, the coupling and automatic zero groups, the output connector and
 * the status line. The function at the end adds them in that order to a template sized by the
 * model's row in the module table. Each grid column names its field, its control ids by channel
 * and, for a drop-down list, the function that supplies the entries.
 */
#include "modules/strain_gage/strain_gage_template.h"

#include "document/setting_kind.h"
#include "document/setting_words.h"
#include "modules/module_table.h"

namespace kelvo {

namespace {

namespace id = strain_gage_id;
namespace words = qrv500::documents::words;
using qrv500::documents::SettingKind;
using qrv500::documents::WordsOf;
using enum ControlKind;

// Row n starts at 85 + 13 * n, which gives 85, 98, 111 and 124. A height of 12 leaves one unit
// between rows, and the last ends at 136, above the group boxes.
constexpr GridRows kRows{.top = 85, .pitch = 13, .height = 12};
constexpr int kCheckBoxHeight = 8;

// The unnamed argument is ignored in all three functions, so a list is the same whatever the
// caller passes. The words come from the document's own setting kinds, not from a second list
// here.
std::span<const std::string_view> GainEntries(int) { return WordsOf(SettingKind::kGain); }
std::span<const std::string_view> ExcitationEntries(int) { return WordsOf(SettingKind::kExcitation); }
std::span<const std::string_view> CalibrationEntries(int) {
  return WordsOf(SettingKind::kCalibration);
}

// clang-format off
constexpr GridColumn kColumns[] = {
    {"gain", kDropDownList, 100, 48, 0, "Gain", {100, 74, 48, 8}, form_id::kGainLists,
     GainEntries},
    {"excitation", kDropDownList, 151, 48, 0, "Excitation\nVoltage", {153, 64, 40, 16},
     id::kExcitationLists, ExcitationEntries},
    {"excitation_enable", kCheckBox, 201, 10, kCheckBoxHeight, "Enable", {193, 73, 28, 8},
     id::kEnableBoxes},
    {"cutoff_hz", kEdit, 222, 40, 0, "Filter Fc", {227, 74, 30, 8}, form_id::kCutoffFields,
     nullptr, Qt::AlignRight | Qt::AlignVCenter},
    {"bypass", kCheckBox, 265, 10, kCheckBoxHeight, "Bypass\nFilter", {257, 64, 28, 16},
     id::kBypassBoxes},
    {"calibration", kDropDownList, 286, 48, 0, "Calibration\nShunt\nResistor", {288, 57, 48, 24},
     id::kCalibrationLists, CalibrationEntries},
};

// Both buttons name the same field and differ in slot. Passing data() drops the length of the
// word, so the words must end in a zero byte.
constexpr DialogControl kCoupling[] = {
    {.kind = kGroupBox, .text = "Coupling", .rect = {9, 181, 52, 44}},
    {.id = form_id::kCoupling[0], .kind = kRadioButton, .text = words::kCoupling[0].data(),
     .rect = {25, 194, 30, 10}, .field = "coupling", .slot = 0},
    {.id = form_id::kCoupling[1], .kind = kRadioButton, .text = words::kCoupling[1].data(),
     .rect = {25, 208, 30, 10}, .field = "coupling", .slot = 1, .otherwise = true},
};

// Spans 77 to 227 across and 144 to 225 down; the four boxes and both buttons below have to stay
// inside it.
constexpr DialogControl kAutoZeroGroup{.kind = kGroupBox, .text = "Automatic Zero",
                                       .rect = {77, 144, 150, 81}};
constexpr int kAutoZeroBoxX = 91;
// The tops are 154, 166, 178 and 190, so the last box ends at 200, level with the Start button and
// above the reset button at 206.
constexpr int kAutoZeroBoxTop = 154;
constexpr int kAutoZeroBoxPitch = 12;
constexpr int kAutoZeroBoxWidth = 77;
constexpr int kAutoZeroBoxHeight = 10;

// The help texts describe what the form's two handlers do, such as stopping at the first failure,
// so they have to change together.
constexpr DialogControl kAutoZeroButtons[] = {
    {.id = id::kStart, .kind = kPushButton, .text = "Start", .rect = {172, 156, 44, 44},
     .help = "Runs the automatic zero calibration of every channel whose Calibrate Channel box "
             "is checked, channel 0 first. The status line shows the channel in progress; the "
             "first channel that fails ends the run, with its number after the error."},
    {.id = id::kResetAutoZero, .kind = kPushButton,
     .text = "Automatic Zero Reset Calibration", .rect = {88, 206, 128, 12},
     .help = "Resets the automatic zero calibration of all four channels of the module."},
};

constexpr DialogPoint kOutputConnector{243, 181};
// Takes only the leading channel numbers, one for each output channel.
constexpr auto kOutputChannels =
    std::span(words::kChannelNumber).first<qrv500::documents::kStrainGageOutputChannels>();

constexpr DialogControl kStatus{.id = form_id::kStatusLine, .kind = kStatusLine,
                                .rect = {9, 233, 338, 11}, .name = "Status", .help = kStatusHelp};
// clang-format on

}  // namespace

DialogTemplate MakeStrainGageDialogTemplate(int model_number) {
  // The model must be in the module table, since the row is used without a test for nullptr.
  const ModuleRow& row = *FindModuleRow(model_number);
  DialogTemplate dialog(row.width_units, row.height_units);
  AddTopRow(dialog, {9, 9});
  // Channel 0's check boxes and edit field are one unit taller.
  AddChannelGrid(dialog, {qrv500::documents::kStrainGageChannels, kRows, true,
                          form_id::kChannelLabels, kColumns});
  dialog.Add(kCoupling);
  dialog.Add(kAutoZeroGroup);
  // The caption is made at run time, so Keep is given the string, which would otherwise end with
  // this statement. Channel 2 gets id 1075, the caption "Calibrate Channel 2" and the top 154 + 12
  // * 2 = 178.
  for (int channel = 0; channel < qrv500::documents::kStrainGageChannels; ++channel)
    dialog.Add({.id = id::kAutoZeroBoxes[static_cast<std::size_t>(channel)],
                .kind = kCheckBox,
                .text = dialog.Keep("Calibrate Channel " + std::to_string(channel)),
                .rect = {kAutoZeroBoxX, kAutoZeroBoxTop + kAutoZeroBoxPitch * channel,
                         kAutoZeroBoxWidth, kAutoZeroBoxHeight},
                .field = "auto_zero",
                .slot = channel});
  dialog.Add(kAutoZeroButtons);
  AddOutputConnector(dialog, kOutputConnector, model_number, kOutputChannels, ModeFrame::kFramed);
  dialog.Add(kStatus);
  return dialog;
}

}  // namespace kelvo
