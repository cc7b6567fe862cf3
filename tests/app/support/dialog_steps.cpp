/*
 * Builds closures that answer a modal dialog: each records what the dialog shows, then ends it. A
 * dialog of another kind is rejected, so that it does not stay open and block the test.
 */
#include "dialog_steps.h"

#include <QAbstractButton>
#include <QFileDialog>

namespace kelvo::test {

ModalScript::Step ChooseFile(const QString& path, QStringList* filters, QString* folder) {
  // The pointers are captured as they are, so their targets must outlive the step.
  return [path, filters, folder](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    if (!files) {
      dialog.reject();
      return;
    }
    if (filters) *filters = files->nameFilters();
    if (folder) *folder = files->directory().absolutePath();
    if (path.isEmpty()) {
      dialog.reject();
      return;
    }
    files->selectFile(path);
    dialog.accept();
  };
}

ModalScript::Step AnswerBox(QMessageBox::StandardButton button, QString* informative) {
  return [button, informative](QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    if (!box || !box->button(button)) {
      dialog.reject();
      return;
    }
    *informative = box->informativeText();
    box->button(button)->click();
  };
}

}  // namespace kelvo::test
