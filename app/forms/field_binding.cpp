/*
 * Moves values between a bound control and the document's numbers and writes the control's help.
 * Each function looks at the button group first and otherwise picks the rule by the widget's
 * class, so a binding with both set acts as radio buttons. ShowValue and ShownValue are the two
 * directions, and ConnectValueChange reports changes between them.
 */
#include "forms/field_binding.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>

#include "document/field_range.h"
#include "forms/form_number.h"

namespace kelvo {

namespace {

using qrv500::documents::SettingKind;

// An empty text marks a value that the list must not offer, so a position inside the list is not
// enough to be an entry.
bool HasEntry(const QComboBox& list, int entry) {
  return entry >= 0 && entry < list.count() && !list.itemText(entry).isEmpty();
}

// Halves round away from zero, so 2.5 gives 3. NaN and the infinities give -1, which HasEntry
// turns down as an index.
int Whole(double value) {
  return std::isfinite(value) ? static_cast<int>(std::lround(value)) : -1;
}

bool IsFrequency(const FieldBinding& binding) {
  return binding.field->kind == SettingKind::kCutoff;
}

QString FromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ListEntries(const QComboBox& list) {
  QStringList entries;
  for (int entry = 0; entry < list.count(); ++entry)
    if (!list.itemText(entry).isEmpty()) entries << list.itemText(entry);
  return QObject::tr("Entries: %1.").arg(entries.join(QStringLiteral(", ")));
}

QString ButtonTexts(const QButtonGroup& group) {
  QStringList texts;
  for (const QAbstractButton* button : group.buttons()) texts << button->text();
  return QObject::tr("Buttons: %1.").arg(texts.join(QStringLiteral(", ")));
}

// "<b>Channel 2 Gain</b>" over the field's sentences and its choices or range.
QString HelpText(const QString& name, std::string_view help, const QString& offers) {
  // Both texts go into one arg() call, so a "%2" inside the name is not taken for a placeholder.
  // Escaping keeps a "<" in a label or range from starting a tag.
  QString text = QStringLiteral("<b>%1</b><p>%2</p>").arg(name.toHtmlEscaped(), FromStd(help).toHtmlEscaped());
  if (!offers.isEmpty()) text += QStringLiteral("<p>%1</p>").arg(offers.toHtmlEscaped());
  return text;
}

}  // namespace

void ExplainField(const FieldBinding& binding, const qrv500::documents::Document& document) {
  const auto& field = *binding.field;
  if (binding.buttons) {
    const QString buttons = ButtonTexts(*binding.buttons);
    for (QAbstractButton* button : binding.buttons->buttons())
      button->setWhatsThis(HelpText(FromStd(field.label) + QStringLiteral(": ") + button->text(),
                                    field.help, buttons));
    return;
  }
  QWidget& control = *binding.control;
  const auto* button = qobject_cast<const QAbstractButton*>(&control);
  // The accessible name comes first because an edit field or a list has no caption of its own; the
  // object name is the last resort.
  const QString name = !control.accessibleName().isEmpty() ? control.accessibleName()
                       : button                            ? button->text()
                                                           : control.objectName();
  if (const auto* list = qobject_cast<const QComboBox*>(&control)) {
    control.setWhatsThis(HelpText(name, field.help, ListEntries(*list)));
    return;
  }
  const std::string range = qrv500::documents::FieldRange(field, document, binding.channel);
  control.setWhatsThis(HelpText(name, field.help, FromStd(range)));
}

void ShowValue(const FieldBinding& binding, double value, double fallback) {
  if (binding.buttons) {
    // The id otherwise must belong to the group, because the button found for it is used without a
    // null test.
    QAbstractButton* button = binding.buttons->button(Whole(value));
    (button ? button : binding.buttons->button(binding.otherwise))->setChecked(true);
  } else if (auto* list = qobject_cast<QComboBox*>(binding.control)) {
    // Only value is tested for an entry. The fallback is selected as given, so it has to be the
    // index of a real entry.
    list->setCurrentIndex(HasEntry(*list, Whole(value)) ? Whole(value) : Whole(fallback));
  } else if (auto* box = qobject_cast<QCheckBox*>(binding.control)) {
    box->setChecked(value != 0);
  } else if (auto* edit = qobject_cast<QLineEdit*>(binding.control)) {
    edit->setText(IsFrequency(binding) ? FormatFrequency(value) : FormatInteger(Whole(value)));
  }
}

std::optional<double> ShownValue(const FieldBinding& binding) {
  if (binding.buttons) {
    const int checked = binding.buttons->checkedId();
    // Qt gives -1 when no button is checked, so a group's ids must not be negative.
    return checked < 0 ? std::nullopt : std::optional<double>(checked);
  }
  // A list without a selection gives -1 here, not nullopt.
  if (const auto* list = qobject_cast<const QComboBox*>(binding.control)) return list->currentIndex();
  if (const auto* box = qobject_cast<const QCheckBox*>(binding.control)) return box->isChecked() ? 1 : 0;
  if (const auto* edit = qobject_cast<const QLineEdit*>(binding.control)) {
    if (IsFrequency(binding)) return ParseLeadingDouble(edit->text());
    return ParseLeadingInteger(edit->text());
  }
  return std::nullopt;
}

void ConnectValueChange(const FieldBinding& binding, QObject& context,
                        const std::function<void()>& changed) {
  if (binding.buttons) {
    QObject::connect(binding.buttons, &QButtonGroup::idToggled, &context,
                     [changed](int, bool checked) {
                       // In an exclusive group one pick toggles two buttons, the old one off and
                       // the new one on; only the second calls changed.
                       if (checked) changed();
                     });
  } else if (auto* list = qobject_cast<QComboBox*>(binding.control)) {
    QObject::connect(list, &QComboBox::currentIndexChanged, &context, changed);
  } else if (auto* box = qobject_cast<QCheckBox*>(binding.control)) {
    QObject::connect(box, &QCheckBox::toggled, &context, changed);
  } else if (auto* edit = qobject_cast<QLineEdit*>(binding.control)) {
    // Unlike the signals used for lists and boxes, textEdited stays silent on setText, so
    // ShowValue on an edit field does not call changed.
    QObject::connect(edit, &QLineEdit::textEdited, &context, changed);
  }
}

}  // namespace kelvo
