// A form's dialog template: its controls in tab order, its size in dialog units and the
// texts made for it (control names, model-numbered buttons), which live as long as the
// template does. The blocks that both families' templates share are made here, each at
// its own origin.
#pragma once

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/dialog_control.h"

namespace kelvo {

class DialogTemplate {
 public:
  DialogTemplate(int width_units, int height_units)
      : width_units_(width_units), height_units_(height_units) {}
  DialogTemplate(const DialogTemplate&) = delete;
  DialogTemplate& operator=(const DialogTemplate&) = delete;
  // A move keeps the texts where they are: a deque's elements never move.
  DialogTemplate(DialogTemplate&&) = default;
  DialogTemplate& operator=(DialogTemplate&&) = default;

  int WidthUnits() const { return width_units_; }
  int HeightUnits() const { return height_units_; }
  std::span<const DialogControl> Controls() const { return controls_; }

  void Add(const DialogControl& control) { controls_.push_back(control); }
  void Add(std::span<const DialogControl> controls);
  // A copy of text for a control's text or name, as long-lived as the template.
  const char* Keep(std::string text);

 private:
  int width_units_;
  int height_units_;
  std::vector<DialogControl> controls_;
  std::deque<std::string> texts_;
};

// What's This of the status line, alike in both families.
inline constexpr const char* kStatusHelp =
    "The outcome of the last operation on the module: programmed, read or calibrated, or the "
    "error that the chassis or the port reported.";

struct DialogPoint {
  int x;
  int y;
};

// The address fields with their texts, then OK, Apply and Cancel; origin is the top
// left corner of the "Chassis Address" text.
void AddTopRow(DialogTemplate& dialog, DialogPoint origin);

enum class ModeFrame { kNone, kFramed };  // an unlabelled frame around the mode buttons

// The "Output Connector" group box with its top left corner at origin: the model's
// three output mode buttons ("531 Parallel", "531 Multiplex", "540 Scope") and the
// output channel list with the given entries.
void AddOutputConnector(DialogTemplate& dialog, DialogPoint origin, int model_number,
                        std::span<const std::string_view> channels, ModeFrame frame);

// One column of a channel grid: a control of each channel's row under a heading.
struct GridColumn {
  const char* field;  // the document field the column shows; nullptr for a column of texts
  ControlKind kind;
  int x;
  int width;
  int height;  // 0 for the row's
  const char* heading;  // "\n" breaks it into lines
  DialogRect heading_rect;
  std::span<const int> ids;  // each channel's control id
  // A list's entries on a channel.
  std::span<const std::string_view> (*entries)(int channel) = nullptr;
  Qt::Alignment alignment{};
  const char* text = "";  // a column of texts shows this in every row
};

// The rows of a channel grid: channel c's at top + pitch * c.
struct GridRows {
  int top;
  int pitch;
  int height;
};

struct ChannelGrid {
  int channels;
  GridRows rows;
  bool first_row_taller;  // channel 0's check boxes and edit fields one unit taller
  std::span<const int> label_ids;  // each row's "Channel c" text
  std::span<const GridColumn> columns;
};

// The headings, then row by row the text "Channel c" and a control per column, which
// screen readers call "Channel c <heading>".
void AddChannelGrid(DialogTemplate& dialog, const ChannelGrid& grid);

}  // namespace kelvo
