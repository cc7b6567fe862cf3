/*
 * Builds the blocks of controls that forms have in common and appends them to a DialogTemplate.
 * The top row and the output connector are laid out from their own corner and shifted to the
 * caller's origin, while a channel grid comes with coordinates of the form. A DialogControl holds
 * bare pointers, so texts put together here first go through Keep, which stores them in the
 * template. The order of the Add calls matters, because controls are later created in that order
 * and a group box must come before its contents.
 */
#include "forms/dialog_template.h"

#include "document/setting_words.h"
#include "forms/form_control_ids.h"

namespace kelvo {

namespace {

using enum ControlKind;

// Moves the corner and leaves the size: origin {10, 5} and offset {59, 17, 40, 14} give {69, 22,
// 40, 14}.
constexpr DialogRect At(DialogPoint origin, DialogRect offset) {
  return {origin.x + offset.x, origin.y + offset.y, offset.width, offset.height};
}

// clang-format off
constexpr DialogControl kTopRow[] = {
    {.text = "Chassis Address", .rect = {0, 0, 52, 14}},
    {.id = form_id::kChassisAddress, .kind = kEdit, .rect = {59, 0, 40, 14},
     .name = "Chassis Address", .field = "chassis_address"},
    {.text = "Board Number", .rect = {0, 17, 52, 14}},
    {.id = form_id::kBoardNumber, .kind = kEdit, .rect = {59, 17, 40, 14},
     .name = "Board Number", .field = "board_number"},
    {.id = form_id::kOk, .kind = kPushButton, .text = "OK", .rect = {146, 1, 50, 30},
     .help = "Takes the form into the document, programs the module with it and closes the "
             "document, asking first to save changes. The cut-offs are held inside their "
             "ranges before they are sent."},
    {.id = form_id::kApply, .kind = kPushButton, .text = "Apply", .rect = {201, 1, 50, 30},
     .help = "Takes the form into the document and programs the module with it; the window "
             "stays open. The cut-offs are held inside their ranges before they are sent, and "
             "the status line shows the module's answer."},
    {.id = form_id::kCancel, .kind = kPushButton, .text = "Cancel", .rect = {256, 1, 50, 30},
     .help = "Takes the form into the document and closes it, asking first to save changes. "
             "Nothing is sent to the module."},
};
// clang-format on

constexpr DialogRect kOutputGroup{0, 0, 103, 44};
constexpr DialogRect kOutputModeFrame{3, 13, 97, 29};
constexpr int kOutputModeX = 5;
// One entry per output mode, in step with form_id::kOutputModes, which must not be longer. The
// buttons are 10 high and 11 apart; the first covers 9 to 19 and so crosses the frame's top edge
// at 13.
constexpr std::array<int, 3> kOutputModeY{9, 20, 31};
constexpr int kOutputModeWidth = 56;
constexpr int kOutputModeHeight = 10;
constexpr DialogRect kOutputChannelText{63, 19, 30, 8};
constexpr DialogRect kOutputChannelList{63, 29, 25, 12};

// "Excitation\nVoltage" as a name: "Excitation Voltage".
std::string OneLine(const char* heading) {
  // The heading must not be nullptr, even for a column whose headings are empty.
  std::string line(heading);
  for (char& c : line)
    if (c == '\n') c = ' ';
  return line;
}

}  // namespace

// Adding may move the stored controls, so a span taken from Controls() earlier is no longer valid
// afterwards.
void DialogTemplate::Add(std::span<const DialogControl> controls) {
  controls_.insert(controls_.end(), controls.begin(), controls.end());
}

const char* DialogTemplate::Keep(std::string text) {
  // Adding at the end of a deque leaves its elements in place, so pointers returned earlier stay
  // good. In a vector, growth would move short strings along with their characters.
  return texts_.emplace_back(std::move(text)).c_str();
}

void AddTopRow(DialogTemplate& dialog, DialogPoint origin) {
  // Each control is a copy, so the shift to origin leaves the shared table as it is.
  for (DialogControl control : kTopRow) {
    control.rect = At(origin, control.rect);
    dialog.Add(control);
  }
}

void AddOutputConnector(DialogTemplate& dialog, DialogPoint origin, int model_number,
                        std::span<const std::string_view> channels, ModeFrame frame) {
  // The group box goes in first, so that the buttons and the list, which lie inside its rectangle,
  // become its children.
  dialog.Add({.kind = kGroupBox, .text = "Output Connector", .rect = At(origin, kOutputGroup)});
  // Before the buttons, which lie over its top edge and hide that piece of it.
  if (frame == ModeFrame::kFramed) dialog.Add({.kind = kFrame, .rect = At(origin, kOutputModeFrame)});
  for (std::size_t mode = 0; mode < form_id::kOutputModes.size(); ++mode) {
    const int index = static_cast<int>(mode);
    dialog.Add({.id = form_id::kOutputModes[mode],
                .kind = kRadioButton,
                .text = dialog.Keep(qrv500::documents::words::OutputModeWord(model_number, index)),
                .rect = At(origin, {kOutputModeX, kOutputModeY[mode], kOutputModeWidth,
                                    kOutputModeHeight}),
                .field = "output_mode",
                .slot = index,
                // A mode no button stands for shows as parallel, as a list shows entry 0.
                .otherwise = index == 0});
  }
  dialog.Add({.text = "Channel", .rect = At(origin, kOutputChannelText)});
  // Only the span of channels is stored: the entries must live as long as the template is used.
  dialog.Add({.id = form_id::kOutputChannel,
              .kind = kDropDownList,
              .rect = At(origin, kOutputChannelList),
              .name = "Output Connector Channel",
              .entries = channels,
              .field = "output_channel"});
}

// The label ids and the ids of each column with a field need an element for every channel, as they
// are indexed without a check.
void AddChannelGrid(DialogTemplate& dialog, const ChannelGrid& grid) {
  for (const GridColumn& column : grid.columns)
    dialog.Add({.text = column.heading, .rect = column.heading_rect});
  for (int channel = 0; channel < grid.channels; ++channel) {
    const auto c = static_cast<std::size_t>(channel);
    // With top 60 and pitch 15, channel 3 is at 60 + 15 * 3 = 105.
    const int y = grid.rows.top + grid.rows.pitch * channel;
    const std::string row = "Channel " + std::to_string(channel);
    dialog.Add({.id = grid.label_ids[c],
                .text = dialog.Keep(row),
                .rect = {form_id::kChannelLabelX, y, form_id::kChannelLabelWidth, grid.rows.height}});
    for (const GridColumn& column : grid.columns) {
      const int height = column.height ? column.height : grid.rows.height;
      // In a row 14 high, channel 0's edit field becomes 15 high; lists keep their height.
      const bool taller = grid.first_row_taller && channel == 0 && column.kind != kDropDownList;
      const DialogRect rect{column.x, y, column.width, height + (taller ? 1 : 0)};
      // A column without a field repeats its fixed text; its ids are not read and may be empty.
      if (!column.field) {
        dialog.Add({.text = column.text, .rect = rect, .alignment = column.alignment});
        continue;
      }
      // The name joins row and heading: "Channel 2" and "Excitation\nVoltage" give "Channel 2
      // Excitation Voltage". Only check boxes pass on the row's height, which Place uses when it
      // exceeds their own.
      dialog.Add({.id = column.ids[c],
                  .kind = column.kind,
                  .rect = rect,
                  .name = dialog.Keep(row + " " + OneLine(column.heading)),
                  .entries = column.entries ? column.entries(channel)
                                            : std::span<const std::string_view>{},
                  .alignment = column.alignment,
                  .field = column.field,
                  .slot = channel,
                  .row_height = column.kind == kCheckBox ? grid.rows.height : 0});
    }
  }
}

}  // namespace kelvo
