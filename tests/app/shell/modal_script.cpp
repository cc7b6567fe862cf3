/*
 * An application-wide event filter catches each dialog window as it shows and queues a zero-delay
 * timer, so that Play runs once the dialog's event loop turns. Play writes the dialog to the
 * transcript first, because its step usually closes it.
 */
#include "modal_script.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "chassis/port_devices.h"

namespace kelvo::test {

namespace {

// A message box is known by its text, any other dialog by its title and its checked radio button.
QString Describe(QDialog& dialog) {
  if (auto* box = qobject_cast<QMessageBox*>(&dialog)) return box->text();
  QString checked = QStringLiteral("none");
  for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
    if (button->isChecked()) checked = button->text();
  return dialog.windowTitle() + QStringLiteral(": ") + checked;
}

}  // namespace

ModalScript::ModalScript(QList<Step> steps) : steps_(std::move(steps)) {
  qApp->installEventFilter(this);
}

ModalScript::~ModalScript() { qApp->removeEventFilter(this); }

bool ModalScript::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog != nullptr && dialog->isWindow()) {
      QPointer<QDialog> guard(dialog);
      // The dialog may be deleted before the timer fires; guard is then null and no step is used
      // up.
      QTimer::singleShot(0, this, [this, guard] { if (guard) Play(guard); });
    }
  }
  return QObject::eventFilter(watched, event);
}

void ModalScript::Play(QDialog* dialog) {
  if (steps_.isEmpty()) {
    transcript_ << QStringLiteral("unexpected: ") + Describe(*dialog);
    dialog->reject();
    return;
  }
  transcript_ << Describe(*dialog);
  // Taken off the list before it runs, so a dialog that this step brings up gets the next one.
  const Step step = steps_.takeFirst();
  step(*dialog);
}

ModalScript::Step ModalScript::Choose(int port_index) {
  return [port_index](QDialog& dialog) {
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
      if (button->text() == PortDevices::ComName(port_index)) QTest::mouseClick(button, Qt::LeftButton);
    // The mnemonic sign is stripped from a copy of the text, so "&OK" matches too.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text().remove(QLatin1Char('&')) == QStringLiteral("OK")) button->click();
  };
}

ModalScript::Step ModalScript::Escape() {
  return [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); };
}

ModalScript::Step ModalScript::CloseBox() {
  return [](QDialog& dialog) { dialog.close(); };
}

// The dialog must be a message box that has this button.
ModalScript::Step ModalScript::Answer(QMessageBox::StandardButton button) {
  return [button](QDialog& dialog) { qobject_cast<QMessageBox*>(&dialog)->button(button)->click(); };
}

}  // namespace kelvo::test
