// A form's controls as a dialog template describes them: kind, text, list entries and
// rectangle in dialog units. The forms keep their templates as tables of these.
#pragma once

#include <QHash>
#include <QWidget>
#include <span>
#include <string_view>

namespace kelvo {

enum class ControlKind {
  kText,  // static text; "\n" breaks a heading into lines
  kEdit,  // one-line edit field
  kPushButton,
  kCheckBox,
  kRadioButton,   // exclusive with the other radio buttons of its group box
  kGroupBox,      // holds the controls that lie inside it
  kFrame,         // an unlabelled etched frame
  kDropDownList,  // a list that keeps the order of its entries
  kStatusLine,    // the form's status line
};

struct DialogRect {
  int x;
  int y;
  int width;
  int height;
};

struct DialogControl {
  int id = 0;  // the template's control id; 0 for a text that nothing refers to
  ControlKind kind = ControlKind::kText;
  const char* text = "";
  DialogRect rect{};  // from the form's top left corner
  // What a screen reader calls a control that shows no text saying what it is.
  const char* name = nullptr;
  // What's This of a control that shows no document field (the fields' come from the
  // field tables); nullptr for none.
  const char* help = nullptr;
  std::span<const std::string_view> entries{};  // a list's entries
  Qt::Alignment alignment{};                    // a text's or edit field's; default left
  // The key of the document field the control shows ("gain"), nullptr for none.
  const char* field = nullptr;
  // The field's channel; for a radio button, the value it stands for.
  int slot = 0;
  // A radio button that also stands for every value no button of its field stands for.
  bool otherwise = false;
  // A check box in a row of taller controls: drawn the row's height from its top, so that
  // its box sits on the row's centre line; 0 for none.
  int row_height = 0;
};

// Creates the controls of table on form, in table order, which is also the tab order.
// A control inside the rectangle of a group box or frame created before it becomes that
// box's child, so radio buttons are exclusive per group and screen readers name the
// group. Controls with an id are returned by id, with their name (or text) as object
// name.
QHash<int, QWidget*> CreateDialogControls(std::span<const DialogControl> table, QWidget& form);

// Places the controls that CreateDialogControls made on form again, in dialog units of
// the form's font as it is now (after a font change).
void PlaceDialogControls(QWidget& form);

// Sizes form to its template's width and height in dialog units (its minimum size too),
// and does so again, with PlaceDialogControls, whenever the form's font changes, so the
// form keeps its proportions at any font size.
void FitToTemplate(QWidget& form, int width_units, int height_units);

}  // namespace kelvo
