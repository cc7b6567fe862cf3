#include "forms/radio_group_tab_stop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

namespace kelvo {

namespace {

// The buttons of group next to button in the focus chain, button first, in the
// direction of travel.
QList<QAbstractButton*> RunOfButtons(QAbstractButton* button, const QButtonGroup& group, bool forward) {
  QList<QAbstractButton*> run{button};
  for (QWidget* next = forward ? button->nextInFocusChain() : button->previousInFocusChain();
       next != button; next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
    auto* member = qobject_cast<QAbstractButton*>(next);
    if (member && member->group() == &group) {
      run << member;
      continue;
    }
    if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) break;
  }
  return run;
}

}  // namespace

RadioGroupTabStop::RadioGroupTabStop(QButtonGroup& group) : QObject(&group), group_(group) {
  for (QAbstractButton* button : group.buttons()) button->installEventFilter(this);
}

bool RadioGroupTabStop::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button && !button->isChecked() && group_.checkedButton() &&
        (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
      // Once this focus change has ended.
      QMetaObject::invokeMethod(this, [this, entered = QPointer(button), forward = reason == Qt::TabFocusReason] {
        if (entered && entered->hasFocus()) Redirect(entered, forward);
      }, Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

// Entering the group, the checked button lies ahead in the run; coming from it, the
// run holds only the buttons after it, and the Tab goes on past the group.
void RadioGroupTabStop::Redirect(QAbstractButton* entered, bool forward) {
  QAbstractButton* checked = group_.checkedButton();
  const QList<QAbstractButton*> run = RunOfButtons(entered, group_, forward);
  if (checked && run.contains(checked)) {
    checked->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return;
  }
  run.back()->setFocus(Qt::OtherFocusReason);
  QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
  QApplication::sendEvent(run.back(), &tab);
}

void MakeRadioGroupsTabStops(QObject& form) {
  for (QButtonGroup* group : form.findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly))
    new RadioGroupTabStop(*group);
}

}  // namespace kelvo
