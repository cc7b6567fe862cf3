/*
 * Answers modal dialogs from a 5 ms polling timer, because exec() blocks the code that opened the
 * dialog while its event loop still runs timers. AnswerNextModal arms the timer and passes the
 * dialog to a callback; the message box and file dialog answers are such callbacks, which first
 * check the dialog's type and close one of another type. Armed timers share one parent until they
 * fire or DropUnusedAnswers deletes them.
 */
#include "modal_answer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

namespace kelvo::test {

namespace {

// The armed answers' timers are its children.
QObject& Armed() {
  static QObject armed;
  return armed;
}

}  // namespace

void AnswerNextModal(std::function<void(QWidget*)> act) {
  // A dialog already up when the answer is armed is passed over. QPointer becomes null if that
  // dialog is deleted, so a new one at the same address still counts as new.
  QPointer<QWidget> before = QApplication::activeModalWidget();
  auto* timer = new QTimer(&Armed());
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, before, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == before || !modal->isVisible()) return;
    timer->stop();
    // Detached before act runs, so a used answer is not counted as unused. The timer owns this
    // lambda and is still emitting, hence deleteLater instead of delete.
    timer->setParent(nullptr);
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}

int DropUnusedAnswers() {
  const auto timers = Armed().findChildren<QTimer*>();
  qDeleteAll(timers);
  return static_cast<int>(timers.size());
}

void AnswerMessageBox(QMessageBox::StandardButton button, MessageBoxSeen* seen) {
  AnswerNextModal([button, seen](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (!box) {
      qWarning("expected a message box, got %s", dialog->metaObject()->className());
      dialog->close();
      return;
    }
    if (seen) {
      seen->text = box->text();
      seen->informative = box->informativeText();
      ++seen->count;
    }
    if (QAbstractButton* pressed = box->button(button))
      pressed->click();
    else
      box->reject();
  });
}

void AnswerFileDialog(const QString& path, QStringList* filters) {
  AnswerNextModal([path, filters](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    if (!files) {
      qWarning("expected a file dialog, got %s", dialog->metaObject()->className());
      dialog->close();
      return;
    }
    if (filters) *filters = files->nameFilters();
    if (path.isEmpty()) {
      files->reject();
      return;
    }
    files->selectFile(path);
    // accept() is protected in QFileDialog but public in QDialog; the virtual call still reaches
    // the file dialog's own version.
    static_cast<QDialog*>(files)->accept();
  });
}

}  // namespace kelvo::test
