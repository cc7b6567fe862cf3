/*
 * Carries a document's settings into the controls bound to them and back, and programs or reads
 * the module through the worker. CreateControls and Bind fill one list, bindings_, which filling,
 * taking, bounding and the Same commands walk; a control missing there takes no part in them. A
 * user's change passes NoteChange and sets own_edits_, which FillForm and UpdateDocumentFromForm
 * clear. Program and read jobs work on a copy, and the document takes the result in their done
 * handlers. A job on this document disables the whole form, a job on another only the chassis
 * commands.
 */
#include "forms/module_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>

#include "document/field_table.h"
#include "document_types.h"
#include "docview/document_owner.h"
#include "forms/dialog_control.h"
#include "forms/dialog_template.h"
#include "forms/dialog_units.h"
#include "forms/form_control_ids.h"
#include "forms/form_number.h"
#include "forms/radio_group_tab_stop.h"
#include "forms/screen_reader_labels.h"
#include "forms/status_line.h"
#include "document_io/document_json.h"
#include "document_operation.h"
#include "status_messages.h"

namespace kelvo {

namespace docs = qrv500::documents;

ModuleForm::ModuleForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent)
    : DocumentView(parent),
      owner_(owner),
      worker_(worker),
      new_values_(docs::NewDocument(owner.Document().Identity().model_number)) {
  // The worker is working on the document: no control may change it meanwhile.
  connect(&worker, &ChassisWorker::ownerBusyChanged, this,
          [this](DocumentOwner* busy_owner, bool busy) {
            // The signal tells of other documents' jobs too; those reach this form through
            // busyChanged alone.
            if (busy_owner == &owner_) SetDocumentBusy(busy);
          });
  connect(&worker, &ChassisWorker::busyChanged, this, &ModuleForm::SetChassisBusy);
  // A read or an Apply in any window of the document shows in all of them.
  connect(&owner, &DocumentOwner::contentsChanged, this, &ModuleForm::ShowChange);
  // Connected here, before an outside receiver can connect, so that HasOwnEdits is already true
  // when a directly connected receiver of edited runs.
  connect(this, &ModuleForm::edited, this, [this] { own_edits_ = true; });
  connect(&worker, &ChassisWorker::journalRefused, this, [this](QObject* context, const QString& message) {
    if (context == this) ShowStatus(message);
  });
  // A form can be made while a job on its document is running; the signal for that start has
  // already gone out, so the state is asked for once.
  setEnabled(!DocumentBusy());
}

// Defined here because new_values_ deletes a Document, which the header only declares.
ModuleForm::~ModuleForm() = default;

bool ModuleForm::DocumentBusy() const { return worker_.IsBusyWith(&owner_); }

bool ModuleForm::ChassisBusy() const { return worker_.IsBusy(); }

// Disabled for an operation, a control loses the focus (to the next control, or to
// nothing); the one that had it takes it back when the operation ends, unless the user
// has moved the focus meanwhile.
void ModuleForm::KeepFocus(bool whole_form) {
  // Must run before anything is disabled, while the focus is still where the user had it. One job
  // can bring both busy signals; the first widget noted stays, since by the second call the focus
  // may already have been pushed elsewhere.
  QWidget* focus = QApplication::focusWidget();
  if (!focus_before_busy_ && isAncestorOf(focus) && (whole_form || chassis_commands_.contains(focus)))
    focus_before_busy_ = focus;
}

void ModuleForm::NoteFocusMoved() {
  // Runs after the disabling and notes where that left the focus, null included. RestoreFocus
  // compares with it to tell a move by the user from one by the form.
  if (focus_before_busy_) focus_moved_to_ = window()->focusWidget();
}

void ModuleForm::RestoreFocus() {
  // OK, for example, is disabled both by the form and as a chassis command: the first of the two
  // releases finds it still disabled and returns with the note kept, and the second gives the
  // focus back.
  if (!focus_before_busy_ || !focus_before_busy_->isEnabled()) return;  // not yet, or gone
  if (window()->focusWidget() == focus_moved_to_) focus_before_busy_->setFocus(Qt::OtherFocusReason);
  focus_before_busy_ = nullptr;
  focus_moved_to_ = nullptr;
}

void ModuleForm::SetDocumentBusy(bool busy) {
  if (busy) KeepFocus(true);
  setEnabled(!busy);
  if (busy)
    NoteFocusMoved();
  else
    RestoreFocus();
}

void ModuleForm::SetChassisBusy(bool busy) {
  if (busy) KeepFocus(false);
  // The list holds QPointers, so a control deleted since it was added reads as null and is
  // skipped.
  for (const QPointer<QWidget>& control : chassis_commands_)
    if (control) control->setEnabled(!busy);
  if (busy)
    NoteFocusMoved();
  else
    RestoreFocus();
}

QString ModuleForm::Caption() const {
  return QString::fromLatin1(owner_.Document().Identity().caption);
}

QSize ModuleForm::FormSize() const {
  // Worked out at each call, so a changed font gives a new size. It is zero by zero units until
  // CreateControls has stored the template's size.
  return DialogUnits(font()).Size(width_units_, height_units_);
}

// --- controls -------------------------------------------------------------------------

void ModuleForm::CreateControls(const DialogTemplate& dialog) {
  width_units_ = dialog.WidthUnits();
  height_units_ = dialog.HeightUnits();
  controls_ = CreateDialogControls(dialog.Controls(), *this);

  // Radio buttons of one field are one group, each button's id the value it stands for.
  QHash<QString, QButtonGroup*> groups;
  for (const DialogControl& control : dialog.Controls()) {
    if (!control.field) continue;
    QWidget* widget = controls_.value(control.id);
    if (control.kind != ControlKind::kRadioButton) {
      // The slot means the channel here; for a radio button below it is the value the button
      // stands for.
      Bind(control.field, control.slot, *widget);
      continue;
    }
    // A reference into the hash: the first button of a field finds null and stores the new group
    // through it, and the field's later buttons find that group. The field thus gets one binding,
    // however many buttons it has.
    QButtonGroup*& group = groups[QString::fromLatin1(control.field)];
    if (!group) {
      group = new QButtonGroup(this);
      bindings_.push_back({.field = &FieldNamed(control.field), .buttons = group});
      ConnectValueChange(bindings_.back(), *this, [this] { NoteChange(); });
    }
    group->addButton(qobject_cast<QAbstractButton*>(widget), control.slot);
    if (control.otherwise)
      for (FieldBinding& binding : bindings_)
        if (binding.buttons == group) binding.otherwise = control.slot;
  }

  if (auto* ok = ControlAs<QPushButton>(form_id::kOk)) {
    connect(ok, &QPushButton::clicked, this, &ModuleForm::OnOk);
    AddChassisCommand(*ok);
  }
  if (auto* apply = ControlAs<QPushButton>(form_id::kApply)) {
    connect(apply, &QPushButton::clicked, this, &ModuleForm::OnApply);
    AddChassisCommand(*apply);
  }
  // Not a chassis command: Cancel sends nothing, so it stays usable while the worker is busy with
  // another document.
  if (auto* cancel = ControlAs<QPushButton>(form_id::kCancel))
    connect(cancel, &QPushButton::clicked, this, &ModuleForm::OnCancel);
  status_line_ = ControlAs<StatusLine>(form_id::kStatusLine);
  LabelListsForScreenReaders(*this);
  MakeRadioGroupsTabStops(*this);
  FitToTemplate(*this, width_units_, height_units_);
}

void ModuleForm::Bind(std::string_view key, int channel, QWidget& control) {
  bindings_.push_back({.field = &FieldNamed(key), .channel = channel, .control = &control});
  ConnectValueChange(bindings_.back(), *this, [this] { NoteChange(); });
}

// Bindings keep the address of the entry returned, and RunSame compares those addresses, so the
// field table must stay in place as long as the form lives. An unknown key ends the program
// through qFatal, as a mistake in the template or in a family's code.
const docs::FieldEntry& ModuleForm::FieldNamed(std::string_view key) const {
  for (const docs::FieldEntry& field : owner_.Document().FieldTable().fields)
    if (field.key == key) return field;
  qFatal("no document field %.*s", static_cast<int>(key.size()), key.data());
}

void ModuleForm::AddChassisCommand(QWidget& control) {
  chassis_commands_.append(&control);
  // Sets the state at once, for a command added while a job is already running.
  control.setEnabled(!ChassisBusy());
}

void ModuleForm::NoteChange() {
  if (Filling()) return;
  if (batching_edits_)
    edited_in_batch_ = true;
  else
    emit edited();
}

// --- the document's values in the controls -------------------------------------------

void ModuleForm::OnInitialUpdate() {
  emit captionChanged(Caption());
  setWhatsThis(tr("<b>%1</b><p>The settings of one module. Shift+F1 and a click on a control "
                  "tell what it does.</p>")
                   .arg(Caption().toHtmlEscaped()));
  FillForm();
}

void ModuleForm::FillForm() {
  if (DocumentBusy()) return;  // the worker has the document
  // Holds to the end of the function, so that changes made by FollowShownValues do not count as
  // the user's edits either.
  const OwnChange own(*this);
  own_edits_ = false;
  const docs::Document& document = owner_.Document();
  for (const FieldBinding& binding : bindings_) {
    ShowValue(binding, binding.field->get(document, binding.channel),
              binding.field->get(*new_values_, binding.channel));
    // A fixed-response channel's cut-off range follows the filter type the document holds.
    ExplainField(binding, document);
  }
  FollowShownValues();
}

void ModuleForm::UpdateDocumentFromForm() {
  if (DocumentBusy()) return;
  docs::Document& document = owner_.Document();
  // A control that has no value to give leaves the document's value as it is.
  for (const FieldBinding& binding : bindings_)
    if (const auto value = ShownValue(binding)) binding.field->set(document, binding.channel, *value);
  own_edits_ = false;
  AfterTake();
}

void ModuleForm::TakeOwnEdits() {
  if (!own_edits_ || DocumentBusy()) return;
  UpdateDocumentFromForm();
  // Naming this form as the source makes ShowChange refill it too, so it shows the values as the
  // document took them.
  owner_.PublishContentsChange(this);
}

void ModuleForm::ShowChange(QObject* source) {
  if (source != this && own_edits_) return;
  FillForm();
}

// --- OK, Apply, Cancel and the operations -------------------------------------------

void ModuleForm::OnOk() {
  // Asked before the document is touched: a press that could not start a job must not change the
  // document either.
  if (ChassisBusy()) return;
  UpdateDocumentFromForm();
  // Closes once the module has answered, whatever it answered.
  ProgramFromForm(QStringLiteral("OK"), [this] { emit closeDocumentRequested(); });
}

void ModuleForm::OnApply() {
  if (ChassisBusy()) return;
  UpdateDocumentFromForm();
  ProgramFromForm(QStringLiteral("Apply"), {});
}

// Cancel does not drop the edits: the document takes them and then asks to be closed. Only the
// programming of the module is left out.
void ModuleForm::OnCancel() {
  if (DocumentBusy()) return;
  UpdateDocumentFromForm();
  emit closeDocumentRequested();
}

// Every cut-off field, and the document's cut-off, inside the range the form lets
// through on its channel, so the fields show what the module receives.
void ModuleForm::BoundCutoffs() {
  // Needs the document already taken from the form, as the range is worked out from the document's
  // own values. With a range of 10 to 1000, a field of "5000" becomes 1000.00, and "abc", read as
  // 0, becomes 10.00; field and document then agree.
  docs::Document& document = owner_.Document();
  for (const FieldBinding& binding : bindings_) {
    auto* field = qobject_cast<QLineEdit*>(binding.control);
    if (binding.field->kind != docs::SettingKind::kCutoff || !field) continue;
    const docs::CutoffRange range = document.FieldTable().form_cutoff_range(document, binding.channel);
    binding.field->set(document, binding.channel,
                       ClampFrequencyField(*field, range.min_hz, range.max_hz));
  }
}

void ModuleForm::ProgramFromForm(const QString& command, std::function<void()> after) {
  // Before the copy is made, so that the job sends the bounded values.
  BoundCutoffs();
  const auto copy = owner_.CopyForJob();
  RunRecordedOnChassis(
      tr("Programming the module..."), StatusFirst::kClear, JournalEntry(qrv500::journal::kProgram, command),
      [copy](const ChassisWorker::Report&, qrv500::journal::Operation& entry) {
        // The settings are written to the entry after the call, so they are those the copy holds
        // once programming has ended, whether or not it succeeded.
        const int status = copy->ProgramModule();
        entry.settings = qrv500::cli::DocumentToJson(*copy);
        return status;
      },
      {},
      [this, copy, after = std::move(after)](int status) {
        // Taken whatever the status, unlike after a read. The step in after comes last because OK
        // uses it to ask for the document to be closed.
        owner_.TakeFromJob(*copy);
        ShowStatus(worker_.OutcomeText(status));
        owner_.PublishContentsChange(this);  // the other windows show what was sent
        owner_.PublishChange();
        if (after) after();
      });
}

void ModuleForm::OnGetParameters() {
  const auto copy = owner_.CopyForJob();
  RunRecordedOnChassis(
      tr("Reading the module..."), StatusFirst::kClear,
      JournalEntry(qrv500::journal::kRead, QStringLiteral("Get Parameters")),
      [copy](const ChassisWorker::Report&, qrv500::journal::Operation& entry) {
        const int status = copy->ReadModule();
        if (status == qrv500::kStatusOk) {
          entry.settings = qrv500::cli::DocumentToJson(*copy);
          entry.status_text = docs::kModuleReadSuccessfully;
        }
        return status;
      },
      {},
      [this, copy](int status) {
        // A read that failed part way leaves the document as it was.
        if (status == qrv500::kStatusOk) {
          owner_.TakeFromJob(*copy);
          ShowStatus(QString::fromLatin1(docs::kModuleReadSuccessfully));
          owner_.PublishContentsChange(this);  // fills this form and the others
        } else {
          ShowStatus(worker_.OutcomeText(status));  // the controls keep what they show
        }
        owner_.PublishChange();
      });
}

bool ModuleForm::RunOnChassis(const QString& what, StatusFirst status, ChassisWorker::Job job,
                              ChassisWorker::Progress progress, ChassisWorker::Done done) {
  if (ChassisBusy()) return false;
  if (status == StatusFirst::kClear) ShowStatus(QString());
  worker_.Run(this, &owner_, what, std::move(job), std::move(progress), std::move(done));
  return true;
}

bool ModuleForm::RunRecordedOnChassis(const QString& what, StatusFirst status, qrv500::journal::Operation entry,
                                      ChassisWorker::RecordedJob job, ChassisWorker::Progress progress,
                                      ChassisWorker::Done done) {
  if (ChassisBusy()) return false;
  if (status == StatusFirst::kClear) ShowStatus(QString());
  worker_.RunRecorded(this, &owner_, what, std::move(entry), std::move(job), std::move(progress), std::move(done));
  return true;
}

qrv500::journal::Operation ModuleForm::JournalEntry(const char* operation, const QString& command) const {
  return qrv500::journal::OperationOn(operation, owner_.Document(), command.toStdString());
}

void ModuleForm::ShowStatus(const QString& text) {
  // A form whose template has no status line drops the message.
  if (status_line_) status_line_->Show(text);
}

// --- the Same commands --------------------------------------------------------------

ModuleForm::SameCommand ModuleForm::Same(const QString& text, int id, std::string_view key,
                                         void (*copy)(docs::Document& document)) {
  // The command keeps key as a view, so its characters must outlive the command; a string literal
  // does.
  return {text, {}, [this, text, key, copy] { RunSame(text, key, copy); }, id};
}

// Takes channel 0's shown value into the document, lets copy spread it there, then shows the field
// again on its bound controls. Only the document's busy state matters, since nothing goes to the
// chassis.
void ModuleForm::RunSame(const QString& text, std::string_view key, void (*copy)(docs::Document& document)) {
  if (DocumentBusy()) return;
  const docs::FieldEntry& field = FieldNamed(key);
  docs::Document& document = owner_.Document();
  // Channel 0 may show an edit the document does not have yet. Only this field is taken; edits in
  // other fields stay in their controls.
  for (const FieldBinding& binding : bindings_)
    if (binding.field == &field && binding.channel == 0)
      if (const auto value = ShownValue(binding)) field.set(document, 0, *value);
  copy(document);
  // No OwnChange here, as the result counts as the user's edit. If three lists change, NoteChange
  // sets the flag three times and edited goes out once; if none changes, it does not go out.
  batching_edits_ = true;
  for (const FieldBinding& binding : bindings_)
    if (binding.field == &field)
      ShowValue(binding, field.get(document, binding.channel), field.get(*new_values_, binding.channel));
  FollowShownValues();
  batching_edits_ = false;
  // The document's every channel now holds channel 0's value; the module is not touched.
  qrv500::journal::Operation entry = JournalEntry(qrv500::journal::kSame, tr("Same %1").arg(text));
  // Read from the document after the copy, so the entry names the value that was spread.
  entry.changed = qrv500::journal::Json{{"field", std::string(key)},
                                        {"value", qrv500::cli::DocumentToJson(document)["channels"][0][std::string(key)]}};
  worker_.Record(std::move(entry));
  // The lists no longer show what the document's file holds.
  if (std::exchange(edited_in_batch_, false)) emit edited();
}

}  // namespace kelvo
