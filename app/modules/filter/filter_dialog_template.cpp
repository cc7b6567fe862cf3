/*
 * Lays out the filter dialogs from compile-time tables of grid columns and control groups.
 * MakeFilterDialogTemplate takes the dialog's size from the model's module row, then adds the top
 * row, the channel grid, the groups below it, the output connector and the status line. The grid
 * columns name functions that supply a channel's list entries, and only the clock source entries
 * depend on the channel. A clock source keeps its number as its place in the list, because
 * FilterForm reads the list's current index as the source.
 */
#include "modules/filter/filter_dialog_template.h"

#include "document/setting_words.h"
#include "module_arithmetic/clock_sources.h"
#include "modules/module_table.h"

namespace kelvo {

namespace {

namespace words = qrv500::documents::words;
using enum ControlKind;

// Eight rows at this pitch end at 65 + 7 * 14 + 12 = 175, ten units above the groups at kGroupTop.
constexpr GridRows kRows{.top = 65, .pitch = 14, .height = 12};
constexpr int kHeadingTop = 55;
constexpr int kHeadingHeight = 8;

constexpr Qt::Alignment kNumber = Qt::AlignRight | Qt::AlignVCenter;

// Each channel's clock source entries; entry i is source i, empty where it cannot use it.
// Channel 0's list stops before the last source, which it cannot use.
constexpr std::size_t ClockSourceEntryCount(int channel) {
  constexpr auto kSources = static_cast<std::size_t>(qrv500::filter::kClockSourceCount);
  return channel == 0 ? kSources - 1 : kSources;
}
// ClockSourceEntryCount drops the last entry for channel 0 without looking at it, so the build
// stops here if that channel ever becomes able to use that source.
static_assert(!qrv500::filter::ChannelCanUse(0, qrv500::filter::kClockSourceCount - 1));

// Sources a channel cannot use stay as empty strings instead of being closed up, since removing
// one would shift the index of those after it. FilterForm counts on these gaps: stepping passes
// over them, and picking one selects the channel's own entry.
constexpr auto kClockSourceEntries = [] {
  std::array<std::array<std::string_view, qrv500::filter::kClockSourceCount>,
             qrv500::filter::kFilterChannelCount>
      entries{};
  for (int channel = 0; channel < qrv500::filter::kFilterChannelCount; ++channel)
    for (int source = 0; source < qrv500::filter::kClockSourceCount; ++source)
      if (qrv500::filter::ChannelCanUse(channel, source))
        entries[static_cast<std::size_t>(channel)][static_cast<std::size_t>(source)] =
            words::kClockSource[static_cast<std::size_t>(source)];
  return entries;
}();

// The channel must be a valid index, as nothing here checks it. The span views a constant of
// static lifetime, so it stays valid after the return.
std::span<const std::string_view> ClockSourceEntries(int channel) {
  return std::span(kClockSourceEntries[static_cast<std::size_t>(channel)])
      .first(ClockSourceEntryCount(channel));
}

// The unused channel parameter gives these two the same signature as ClockSourceEntries, so a
// column can hold any of the three.
std::span<const std::string_view> GainEntries(int) { return words::kGain; }
std::span<const std::string_view> FilterTypeEntries(int) { return words::kFilterType; }

constexpr DialogRect Heading(int x, int width) { return {x, kHeadingTop, width, kHeadingHeight}; }

// clang-format off
constexpr GridColumn kGainColumn{"gain", kDropDownList, 100, 48, 0, "Gain", Heading(100, 48),
                                 form_id::kGainLists, GainEntries};
// Columns stand one unit apart: gain ends at 100 + 48 = 148 and this one starts at 149, ends at
// 207, and the next starts at 208. Widening one means moving those to its right.
constexpr GridColumn kFilterTypeColumn{"filter_type", kDropDownList, 149, 58, 0, "Filter Type",
                                       Heading(149, 58), filter_id::kFilterTypeLists,
                                       FilterTypeEntries};
constexpr GridColumn kClockSourceColumn{"clock_source", kDropDownList, 208, 71, 0, "Clock Source",
                                        Heading(208, 71), filter_id::kClockSourceLists,
                                        ClockSourceEntries};
constexpr GridColumn kCutoffColumn{"cutoff_hz", kEdit, 280, 40, 0, "Filter Fc", Heading(280, 40),
                                   form_id::kCutoffFields, nullptr, kNumber};

constexpr int kGroupTop = 185;
constexpr int kGroupHeight = 44;

// The words are passed on through data(), which drops their length, so they must be
// null-terminated. The second button is marked otherwise, so a coupling index other than 0 shows
// there.
constexpr DialogControl kCouplingGroup[] = {
    {.kind = kGroupBox, .text = "Coupling", .rect = {13, kGroupTop, 52, kGroupHeight}},
    {.id = form_id::kCoupling[0], .kind = kRadioButton, .text = words::kCoupling[0].data(),
     .rect = {29, 199, 30, 10}, .field = "coupling", .slot = 0},
    {.id = form_id::kCoupling[1], .kind = kRadioButton, .text = words::kCoupling[1].data(),
     .rect = {29, 212, 30, 10}, .field = "coupling", .slot = 1, .otherwise = true},
};

constexpr DialogControl kPacerClockGroup[] = {
    {.kind = kGroupBox, .text = "Pacer Clock", .rect = {68, kGroupTop, 52, kGroupHeight}},
    {.id = filter_id::kPacerClock, .kind = kEdit, .rect = {78, 203, 32, 14},
     .name = "Pacer Clock", .alignment = kNumber, .field = "pacer_clock"},
};

// A reference index other than 0 shows as -2.5V.
constexpr DialogControl kReferenceGroups[] = {
    {.kind = kGroupBox, .text = "Ref. Voltage 0-3", .rect = {122, kGroupTop, 62, kGroupHeight}},
    {.id = filter_id::kReferenceA[0], .kind = kRadioButton, .text = words::kReference[0].data(),
     .rect = {134, 199, 44, 10}, .field = "reference_a", .slot = 0},
    {.id = filter_id::kReferenceA[1], .kind = kRadioButton, .text = words::kReference[1].data(),
     .rect = {134, 212, 44, 10}, .field = "reference_a", .slot = 1, .otherwise = true},
    {.kind = kGroupBox, .text = "Ref. Voltage 4-7", .rect = {183, kGroupTop, 62, kGroupHeight}},
    {.id = filter_id::kReferenceB[0], .kind = kRadioButton, .text = words::kReference[0].data(),
     .rect = {195, 199, 44, 10}, .field = "reference_b", .slot = 0},
    {.id = filter_id::kReferenceB[1], .kind = kRadioButton, .text = words::kReference[1].data(),
     .rect = {195, 212, 44, 10}, .field = "reference_b", .slot = 1, .otherwise = true},
};

constexpr DialogPoint kOutputConnector{247, kGroupTop};

constexpr DialogControl kStatus{.id = form_id::kStatusLine, .kind = kStatusLine,
                                .rect = {13, 233, 338, 11}, .name = "Status", .help = kStatusHelp};
// clang-format on

static_assert(qrv500::documents::kFilterChannels == form_id::kMostChannels);

}  // namespace

// The model number must have a row in the module table, because the lookup's result is
// dereferenced directly.
DialogTemplate MakeFilterDialogTemplate(const qrv500::documents::FilterModel& model) {
  const ModuleRow& row = *FindModuleRow(model.identity.model_number);
  DialogTemplate dialog(row.width_units, row.height_units);
  AddTopRow(dialog, {13, 13});

  // The fixed-response models show their filter's name, centred, under the kept heading.
  const GridColumn fixed_filter_text{nullptr,          kText, 153, 51, 0, "Filter Type",
                                     Heading(149, 58), {},    nullptr, Qt::AlignCenter,
                                     model.fixed_filter_text.data()};
  // FilterForm::HasFilterTypeLists makes the same test on the same text. The two must agree, or
  // the form would look up filter type lists that the template did not create.
  const bool fixed = !model.fixed_filter_text.empty();
  // The fixed text takes the second place in the grid, where the lists would be. It has no field
  // name and no control ids, so it shows the model's text and no document value.
  const GridColumn columns[] = {kGainColumn, fixed ? fixed_filter_text : kFilterTypeColumn,
                                kClockSourceColumn, kCutoffColumn};
  AddChannelGrid(dialog, {qrv500::documents::kFilterChannels, kRows, false,
                          form_id::kChannelLabels, columns});

  dialog.Add(kCouplingGroup);
  dialog.Add(kPacerClockGroup);
  dialog.Add(kReferenceGroups);
  AddOutputConnector(dialog, kOutputConnector, model.identity.model_number, words::kChannelNumber,
                     ModeFrame::kNone);
  dialog.Add(kStatus);
  return dialog;
}

}  // namespace kelvo
