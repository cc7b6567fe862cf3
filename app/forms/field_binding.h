// A control of a form bound to the document field it shows, as the dialog template
// names it: filling the form and taking it into the document walk the bindings, so a
// field is shown and taken by the same few rules whatever its form.
#pragma once

#include <QObject>

#include <functional>
#include <optional>

#include "document/field_table.h"

class QButtonGroup;
class QWidget;

namespace kelvo {

struct FieldBinding {
  const qrv500::documents::FieldEntry* field = nullptr;
  int channel = 0;  // 0 for a field of the whole module
  // A drop-down list (the entry index), an edit field (the number) or a check box (1
  // checked, 0 not); nullptr for radio buttons.
  QWidget* control = nullptr;
  // Radio buttons, each with the value it stands for as its id.
  QButtonGroup* buttons = nullptr;
  int otherwise = 0;  // the button of the values that no button stands for
};

// Shows value in the control. A list shows fallback for a value without an entry or with
// an empty one, so that what the form sends back is always what it shows.
void ShowValue(const FieldBinding& binding, double value, double fallback);
// What the control shows as the field's value; nullopt where no radio button is checked,
// which leaves the document's value as it is.
std::optional<double> ShownValue(const FieldBinding& binding);
// Gives the control, or each radio button, its What's This: its name, what the field does
// on the module and with the other settings, and the entries, buttons or range it offers.
// Ranges that follow the document's values are as document holds them now.
void ExplainField(const FieldBinding& binding, const qrv500::documents::Document& document);
// Calls changed when the value shown changes: a list's entry, a box's or a button's
// check, whoever changes them, and an edit field's text as the user types it.
void ConnectValueChange(const FieldBinding& binding, QObject& context,
                        const std::function<void()>& changed);

}  // namespace kelvo
