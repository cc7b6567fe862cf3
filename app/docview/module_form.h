// The base of the module forms: what the child window and the main window ask of the
// form in them, whatever its model. A form is disabled while the worker has a job on
// its document.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace kelvo {

class ChassisWorker;
class DocumentOwner;

class ModuleForm : public QWidget {
  Q_OBJECT

 public:
  // A command of the "&Same" menu: its text ("Gain"), its key (F3), what it does and
  // its command id (32775).
  struct Command {
    QString text;
    QKeySequence shortcut;
    std::function<void()> run;
    int id = 0;
  };

  ModuleForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent = nullptr);

  DocumentOwner& Owner() const { return owner_; }
  ChassisWorker& Worker() const { return worker_; }
  // The worker has a job on the document: the form is disabled, and neither reads nor
  // writes the document, until the job's done handler runs.
  bool DocumentBusy() const;

  // Sets the caption (captionChanged) and fills the controls from the document.
  virtual void OnInitialUpdate() = 0;
  // Takes every control's value into the document, as OK, Apply and Cancel do first.
  virtual void UpdateDocumentFromForm() = 0;
  // Shows the document's values again.
  virtual void FillForm() = 0;
  // The "&Same" menu of this form, in menu order.
  virtual QList<Command> SameCommands() = 0;
  // Get Parameters (F2).
  virtual void OnGetParameters() = 0;
  // The size of the form at the current font: the scroll area's widget size.
  virtual QSize FormSize() const = 0;

 signals:
  void captionChanged(const QString& caption);
  // The user changed a control (not the form's own changes while it updates).
  void edited();
  // OK and Cancel: close the document once the handler has returned.
  void closeDocumentRequested();

 private:
  DocumentOwner& owner_;
  ChassisWorker& worker_;
};

}  // namespace kelvo
