/*
 * Ties a hidden label to each named combo box through Qt's buddy link, and marks these labels with
 * one object name by which they are told from other widgets.
 */
#include "forms/screen_reader_labels.h"

#include <QComboBox>
#include <QLabel>

namespace kelvo {

namespace {

constexpr char kLabelName[] = "screen reader label";

bool HasLabel(const QWidget& list) {
  for (const QLabel* label : list.parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label->buddy() == &list) return true;
  return false;
}

}  // namespace

void LabelListsForScreenReaders(QWidget& form) {
  for (QComboBox* list : form.findChildren<QComboBox*>()) {
    // The test for an existing buddy also makes a second call on the form add nothing.
    if (list->accessibleName().isEmpty() || HasLabel(*list)) continue;
    auto* label = new QLabel(list->parentWidget());
    label->setTextFormat(Qt::PlainText);
    label->setText(list->accessibleName());
    label->setObjectName(QLatin1String(kLabelName));
    label->setBuddy(list);
    label->hide();
  }
}

bool IsScreenReaderLabel(const QWidget& widget) {
  return widget.objectName() == QLatin1String(kLabelName) && qobject_cast<const QLabel*>(&widget);
}

}  // namespace kelvo
