// The base of the module forms and their one flow: OK, Apply, Cancel, Get Parameters
// and the Same commands, the program-from-form job, the busy rule and the tracking of
// the user's edits. A family gives its dialog template, its caption, its Same commands
// and its own rules; the controls that the template binds to document fields are filled
// and taken here.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "chassis/chassis_worker.h"
#include "docview/document_view.h"
#include "forms/field_binding.h"

namespace qrv500::documents {
class Document;
}

namespace kelvo {

class DialogTemplate;
class DocumentOwner;
class StatusLine;

class ModuleForm : public DocumentView {
  Q_OBJECT

 public:
  ModuleForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent = nullptr);
  ~ModuleForm() override;

  DocumentOwner& Owner() const { return owner_; }
  ChassisWorker& Worker() const { return worker_; }
  // The worker has a job on the document: the form is disabled, and neither reads nor
  // writes the document, until the job's done handler runs.
  bool DocumentBusy() const;
  // The worker has a job, on whichever document or on the chassis alone: the form's
  // chassis commands do nothing.
  bool ChassisBusy() const;
  // Disables the chassis commands of the form (OK, Apply and the family's own) while
  // busy. The form follows its worker by itself.
  void SetChassisBusy(bool busy);

  // The control of a dialog template id (1010), nullptr for none on this form.
  QWidget* Control(int id) const { return controls_.value(id); }

  // Sets the caption (captionChanged) and fills the controls from the document.
  void OnInitialUpdate() override;
  // Takes every control's value into the document, as OK, Apply and Cancel do first.
  void UpdateDocumentFromForm();
  // Shows the document's values again.
  void FillForm();
  // The user changed the form since it last showed or took the document's values.
  bool HasOwnEdits() const { return own_edits_; }
  void TakeOwnEdits() override;
  void OnGetParameters() override;
  // The size of the form at the current font: the scroll area's widget size.
  QSize FormSize() const override;

 protected:
  // While one lives, the controls' changes are the form's own: no edits, and the
  // family's control actions wait (Filling).
  class OwnChange {
   public:
    explicit OwnChange(ModuleForm& form) : form_(form) { ++form_.own_changes_; }
    ~OwnChange() { --form_.own_changes_; }
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;

   private:
    ModuleForm& form_;
  };

  enum class StatusFirst { kClear, kKeep };

  // The caption of the form's window: the model's title.
  virtual QString Caption() const;
  // The family's rules over what the controls show, after a fill and a Same command.
  virtual void FollowShownValues() {}
  // After the controls were taken into the document: what the form keeps of its own.
  virtual void AfterTake() {}

  // Makes the template's controls on the form and sizes it to the template; binds the
  // controls that name a field, and connects OK, Apply, Cancel and the status line.
  void CreateControls(const DialogTemplate& dialog);
  // Binds a control made by the form itself to the field named key ("gain").
  void Bind(std::string_view key, int channel, QWidget& control);
  template <class W>
  W* ControlAs(int id) const { return qobject_cast<W*>(Control(id)); }
  // A chassis command of the family (Start): disabled while the chassis is busy.
  void AddChassisCommand(QWidget& control);
  bool Filling() const { return own_changes_ > 0; }
  // The Same command that copies channel 0's value of the field named key to every
  // channel with the document's own copy.
  SameCommand Same(const QString& text, int id, std::string_view key,
                   void (*copy)(qrv500::documents::Document& document));
  // Runs an operation on the chassis for the document; false, and nothing done, while
  // the chassis is busy. Every operation but the automatic zero reset clears the
  // status line first.
  bool RunOnChassis(const QString& what, StatusFirst status, ChassisWorker::Job job,
                    ChassisWorker::Progress progress, ChassisWorker::Done done);
  // The same for an operation that the journal records.
  bool RunRecordedOnChassis(const QString& what, StatusFirst status, qrv500::journal::Operation entry,
                            ChassisWorker::RecordedJob job, ChassisWorker::Progress progress,
                            ChassisWorker::Done done);
  // The journal's entry for an operation on the document's module; command is the
  // user's word for it ("Apply").
  qrv500::journal::Operation JournalEntry(const char* operation, const QString& command) const;
  void ShowStatus(const QString& text);

 private:
  void OnOk();
  void OnApply();
  void OnCancel();
  // Bounds the cut-off fields and programs the module; then after, whatever the outcome.
  void ProgramFromForm(const QString& command, std::function<void()> after);
  void BoundCutoffs();
  void RunSame(const QString& text, std::string_view key, void (*copy)(qrv500::documents::Document& document));
  const qrv500::documents::FieldEntry& FieldNamed(std::string_view key) const;
  void NoteChange();
  // The document's values changed: another window's change leaves this form's own
  // edits as the user left them.
  void ShowChange(QObject* source);
  void SetDocumentBusy(bool busy);
  void KeepFocus(bool whole_form);
  void NoteFocusMoved();
  void RestoreFocus();

  DocumentOwner& owner_;
  ChassisWorker& worker_;
  // The model's "New" values: what a control shows for a value it cannot show.
  std::unique_ptr<qrv500::documents::Document> new_values_;
  QHash<int, QWidget*> controls_;
  std::vector<FieldBinding> bindings_;
  QList<QPointer<QWidget>> chassis_commands_;
  QPointer<QWidget> focus_before_busy_;
  QPointer<QWidget> focus_moved_to_;  // by the disabling, not by the user
  StatusLine* status_line_ = nullptr;
  int width_units_ = 0;
  int height_units_ = 0;
  int own_changes_ = 0;
  bool own_edits_ = false;
  // A Same command runs as one edit, however many lists it changes.
  bool batching_edits_ = false;
  bool edited_in_batch_ = false;
};

}  // namespace kelvo
