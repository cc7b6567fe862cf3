/*
 * Builds the control list of a filter form from constant tables and the given model.
 * MakeFilterDialogTemplate appends the top controls, the headings, one row per channel, and then
 * the groups and the status line, and that sequence is the tab order. Fixed parts point at static
 * text, while names and words put together per model are stored in the template's own strings. The
 * model decides between a filter type list and a fixed text in each row, and it supplies the
 * output mode words.
 */
#include "forms/filter_dialog_template.h"

#include "document/setting_words.h"
#include "module_arithmetic/clock_sources.h"

namespace kelvo {

namespace {

namespace words = qrv500::documents::words;
using enum ControlKind;

// The channel grid: one row per channel at y = 65 + 14 * channel, 12 units high, under
// headings at y 55.
constexpr int kRowTop = 65;
// A pitch of 14 with a height of 12 leaves 2 units between rows. Channel 7 starts at 65 + 98 = 163
// and ends at 175, clear of the group boxes at 185.
constexpr int kRowPitch = 14;
constexpr int kRowHeight = 12;
constexpr int kHeadingTop = 55;
constexpr int kHeadingHeight = 8;

struct Column {
  const char* heading;  // nullptr for the row labels
  int x;
  int width;
};
// From the gain column on, each column starts one unit after the one before it ends: 100 + 48 =
// 148, and the filter types start at 149. A change of one width therefore moves the columns to its
// right. The fixed text, 153 to 204, lies inside the filter type column, 149 to 207.
constexpr Column kRowLabelColumn{nullptr, 13, 81};
constexpr Column kGainColumn{"Gain", 100, 48};
constexpr Column kFilterTypeColumn{"Filter Type", 149, 58};
constexpr Column kClockSourceColumn{"Clock Source", 208, 71};
constexpr Column kFcColumn{"Filter Fc", 280, 40};
// The fixed-response models' centred filter text, in place of the filter type list.
constexpr Column kFixedFilterTextColumn{"Filter Type", 153, 51};

// Channel 2 in the filter type column gives x 149, y 65 + 28 = 93, width 58 and height 12.
constexpr DialogRect RowRect(const Column& column, int channel) {
  return {column.x, kRowTop + kRowPitch * channel, column.width, kRowHeight};
}

constexpr Qt::Alignment kNumber = Qt::AlignRight | Qt::AlignVCenter;

// clang-format off
constexpr DialogControl kTop[] = {
    {.text = "Chassis Address", .rect = {13, 13, 52, 14}},
    {.id = form_id::kChassisAddress, .kind = kEdit, .rect = {72, 13, 40, 14},
     .name = "Chassis Address"},
    {.text = "Board Number", .rect = {13, 30, 52, 14}},
    {.id = form_id::kBoardNumber, .kind = kEdit, .rect = {72, 30, 40, 14},
     .name = "Board Number"},
    {.id = form_id::kOk, .kind = kPushButton, .text = "OK", .rect = {159, 14, 50, 30}},
    {.id = form_id::kApply, .kind = kPushButton, .text = "Apply", .rect = {214, 14, 50, 30}},
    {.id = form_id::kCancel, .kind = kPushButton, .text = "Cancel", .rect = {269, 14, 50, 30}},
};

// The group boxes run from 185 to 229, between the end of the last channel row at 175 and the
// status line at 233.
constexpr int kGroupTop = 185;
constexpr int kGroupHeight = 44;

constexpr DialogControl kCouplingGroup[] = {
    {.kind = kGroupBox, .text = "Coupling", .rect = {13, kGroupTop, 52, kGroupHeight}},
    {.id = form_id::kCoupling[0], .kind = kRadioButton, .text = words::kCoupling[0].data(),
     .rect = {29, 199, 30, 10}},
    {.id = form_id::kCoupling[1], .kind = kRadioButton, .text = words::kCoupling[1].data(),
     .rect = {29, 212, 30, 10}},
};

constexpr DialogControl kPacerClockGroup[] = {
    {.kind = kGroupBox, .text = "Pacer Clock", .rect = {68, kGroupTop, 52, kGroupHeight}},
    {.id = filter_id::kPacerClock, .kind = kEdit, .rect = {78, 203, 32, 14},
     .name = "Pacer Clock", .alignment = kNumber},
};

constexpr DialogControl kReferenceGroups[] = {
    {.kind = kGroupBox, .text = "Ref. Voltage 0-3", .rect = {122, kGroupTop, 62, kGroupHeight}},
    {.id = filter_id::kReferenceA[0], .kind = kRadioButton, .text = words::kReference[0].data(),
     .rect = {134, 199, 44, 10}},
    {.id = filter_id::kReferenceA[1], .kind = kRadioButton, .text = words::kReference[1].data(),
     .rect = {134, 212, 44, 10}},
    {.kind = kGroupBox, .text = "Ref. Voltage 4-7", .rect = {183, kGroupTop, 62, kGroupHeight}},
    {.id = filter_id::kReferenceB[0], .kind = kRadioButton, .text = words::kReference[0].data(),
     .rect = {195, 199, 44, 10}},
    {.id = filter_id::kReferenceB[1], .kind = kRadioButton, .text = words::kReference[1].data(),
     .rect = {195, 212, 44, 10}},
};

constexpr DialogRect kOutputGroup{247, kGroupTop, 103, kGroupHeight};
// The three buttons are 11 units apart and 10 high; the last ends at 226, inside the group box
// that ends at 229.
constexpr std::array<int, 3> kOutputModeY{194, 205, 216};
constexpr int kOutputModeX = 252;
constexpr int kOutputModeWidth = 56;
constexpr int kOutputModeHeight = 10;

constexpr DialogControl kOutputChannel[] = {
    {.text = "Channel", .rect = {310, 204, 30, 8}},
    {.id = form_id::kOutputChannel, .kind = kDropDownList, .rect = {310, 214, 25, 12},
     .name = "Output Connector Channel", .entries = words::kChannelNumber},
};

constexpr DialogControl kStatus{.id = form_id::kStatusLine, .kind = kStatusLine,
                                .rect = {13, 233, 338, 11}, .name = "Status"};
// clang-format on

constexpr std::array<const char*, 8> kRowLabels{"Channel 0", "Channel 1", "Channel 2",
                                                "Channel 3", "Channel 4", "Channel 5",
                                                "Channel 6", "Channel 7"};

// Each channel's clock source entries; entry i is source i, empty where it cannot use it.
// Channel 0's list stops before the last source, which it cannot use.
constexpr std::size_t ClockSourceEntryCount(int channel) {
  constexpr auto kSources = static_cast<std::size_t>(qrv500::filter::kClockSourceCount);
  return channel == 0 ? kSources - 1 : kSources;
}
// Cutting the last entry from channel 0's list is right only while channel 0 cannot use that
// source; the build stops if the clock rules change that.
static_assert(!qrv500::filter::ChannelCanUse(0, qrv500::filter::kClockSourceCount - 1));

constexpr auto kClockSourceEntries = [] {
  std::array<std::array<std::string_view, qrv500::filter::kClockSourceCount>,
             qrv500::filter::kFilterChannelCount>
      entries{};
  // A pair that is skipped keeps its empty string_view instead of closing the gap, so a list index
  // stays equal to the source number the document stores.
  for (int channel = 0; channel < qrv500::filter::kFilterChannelCount; ++channel)
    for (int source = 0; source < qrv500::filter::kClockSourceCount; ++source)
      if (qrv500::filter::ChannelCanUse(channel, source))
        entries[static_cast<std::size_t>(channel)][static_cast<std::size_t>(source)] =
            words::kClockSource[static_cast<std::size_t>(source)];
  return entries;
}();

std::span<const std::string_view> ClockSourceEntries(int channel) {
  // The span points into a constexpr array with static storage, so it stays valid after the
  // template is gone.
  return std::span(kClockSourceEntries[static_cast<std::size_t>(channel)])
      .first(ClockSourceEntryCount(channel));
}

}  // namespace

FilterDialogTemplate MakeFilterDialogTemplate(const qrv500::documents::FilterModel& model) {
  FilterDialogTemplate tpl;
  // The controls hold bare pointers into these strings. A deque does not move its elements on
  // emplace_back, nor when the whole deque is moved; a growing vector would move short strings and
  // leave the earlier pointers dangling.
  const auto keep = [&tpl](std::string text) { return tpl.strings.emplace_back(std::move(text)).c_str(); };
  std::vector<DialogControl>& controls = tpl.controls;
  controls.assign(std::begin(kTop), std::end(kTop));
  for (const Column& column : {kGainColumn, kFilterTypeColumn, kClockSourceColumn, kFcColumn})
    controls.push_back({.text = column.heading,
                        .rect = {column.x, kHeadingTop, column.width, kHeadingHeight}});

  // FilterForm::HasFilterTypeLists makes the same test before it looks up the lists, so the two
  // conditions have to stay alike.
  const bool fixed = !model.fixed_filter_text.empty();
  for (int channel = 0; channel < 8; ++channel) {
    const FilterChannelIds& ids = kFilterChannelIds[static_cast<std::size_t>(channel)];
    const char* row = kRowLabels[static_cast<std::size_t>(channel)];
    // Gives the control its spoken name, such as "Channel 2 Gain". The column must have a heading,
    // so kRowLabelColumn, whose heading is null, cannot be passed.
    const auto name = [&](const Column& column) {
      return keep(std::string(row) + " " + column.heading);
    };
    controls.push_back({.id = ids.label, .text = row, .rect = RowRect(kRowLabelColumn, channel)});
    controls.push_back({.id = ids.gain, .kind = kDropDownList,
                        .rect = RowRect(kGainColumn, channel), .name = name(kGainColumn),
                        .entries = words::kGain});
    // The fixed text gets no id and no name: the form neither reads nor fills it.
    if (fixed)
      controls.push_back({.text = model.fixed_filter_text.data(),
                          .rect = RowRect(kFixedFilterTextColumn, channel),
                          .alignment = Qt::AlignCenter});
    else
      controls.push_back({.id = ids.filter_type, .kind = kDropDownList,
                          .rect = RowRect(kFilterTypeColumn, channel),
                          .name = name(kFilterTypeColumn), .entries = words::kFilterType});
    controls.push_back({.id = ids.clock_source, .kind = kDropDownList,
                        .rect = RowRect(kClockSourceColumn, channel),
                        .name = name(kClockSourceColumn),
                        .entries = ClockSourceEntries(channel)});
    controls.push_back({.id = ids.fc, .kind = kEdit, .rect = RowRect(kFcColumn, channel),
                        .name = name(kFcColumn), .alignment = kNumber});
  }

  controls.insert(controls.end(), std::begin(kCouplingGroup), std::end(kCouplingGroup));
  controls.insert(controls.end(), std::begin(kPacerClockGroup), std::end(kPacerClockGroup));
  controls.insert(controls.end(), std::begin(kReferenceGroups), std::end(kReferenceGroups));
  // The box goes in before its buttons, as in the constant groups.
  controls.push_back({.kind = kGroupBox, .text = "Output Connector", .rect = kOutputGroup});
  // The position in kOutputModes is the mode number. The words depend on the model number, so
  // these buttons are built here and their texts are kept with the template.
  for (std::size_t mode = 0; mode < kOutputModeY.size(); ++mode)
    controls.push_back(
        {.id = form_id::kOutputModes[mode],
         .kind = kRadioButton,
         .text = keep(words::OutputModeWord(model.identity.model_number, static_cast<int>(mode))),
         .rect = {kOutputModeX, kOutputModeY[mode], kOutputModeWidth, kOutputModeHeight}});
  controls.insert(controls.end(), std::begin(kOutputChannel), std::end(kOutputChannel));
  controls.push_back(kStatus);
  return tpl;
}

}  // namespace kelvo
