/*
 * Moves settings between a StrainGageDocument and the controls built from the dialog template, and
 * hands the module operations to the worker. The controls are created first, then connected, and
 * are filled from the document at the initial update and again at each contentsChanged. OK, Apply
 * and Cancel first store the controls in the document; OK and Apply then clamp the cut-offs and
 * start the programming job, whose status comes back in a callback that updates the status line.
 * While the form sets its own controls, m_bUpdating keeps their change signals from emitting
 * edited.
 */
#include "forms/strain_gage_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <memory>
#include <vector>

#include "docview/chassis_worker.h"
#include "docview/document_owner.h"
#include "forms/dialog_units.h"
#include "forms/form_number.h"
#include "forms/status_line.h"
#include "forms/strain_gage_template.h"
#include "status_messages.h"
#include "straingage/strain_gage_document.h"
#include "straingage/strain_gage_field_table.h"

namespace kelvo {

namespace {

namespace id = strain_gage_id;
namespace docs = qrv500::documents;

constexpr int kChannels = docs::kStrainGageChannels;
// CreateControls indexes the id table by channel up to kChannels, so the table needs exactly one
// entry for each channel.
static_assert(kStrainGageChannelIds.size() == kChannels);

// A value with no entry in the list (a module's or file's value the form does not
// offer) shows entry 0, so that what is sent is always what the form shows.
void SelectEntry(QComboBox* list, int index) {
  // In a list of four entries, 3 is kept while 4 and -1 both give 0. Passing -1 on would leave the
  // list blank, and UpdateDocumentFromForm would then store -1.
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
}

// One range for all four channels of a model.
qrv500::documents::CutoffRange CutoffRangeOf(const docs::StrainGageDocument& document) {
  return docs::kStrainGageFieldTable.form_cutoff_range(document, 0);
}

// Gives null when the id has no control or the control is of another class, so Widget must agree
// with the kind the template gives that id.
template <class Widget>
Widget* Control(const QHash<int, QWidget*>& controls, int control_id) {
  return qobject_cast<Widget*>(controls.value(control_id));
}

}  // namespace

StrainGageForm::StrainGageForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent)
    : ModuleForm(owner, worker, parent),
      m_dMinFc(CutoffRangeOf(Document()).min_hz),
      m_dMaxFc(CutoffRangeOf(Document()).max_hz) {
  // ConnectControls uses the pointers that CreateControls sets, so this order is fixed. The
  // controls get the document's values later, from OnInitialUpdate.
  CreateControls();
  ConnectControls();
  FitToTemplate(*this, kStrainGageFormRect.width, kStrainGageFormRect.height);
  // A refill replaces whatever the controls hold, including text typed but not yet stored in the
  // document.
  connect(&owner, &DocumentOwner::contentsChanged, this, &StrainGageForm::FillForm);
}

docs::StrainGageDocument& StrainGageForm::Document() const {
  return Owner().DocumentAs<docs::StrainGageDocument>();
}

void StrainGageForm::CreateControls() {
  // The table points into these strings instead of copying them, so the array has to stay in place
  // until CreateDialogControls has returned.
  const std::array<std::string, 3> output_modes =
      StrainGageOutputModes(Document().Identity().model_number);
  const std::vector<DialogControl> table = StrainGageDialogTemplate(output_modes);
  const QHash<int, QWidget*> controls = CreateDialogControls(table, *this);

  chassis_address_ = Control<QLineEdit>(controls, form_id::kChassisAddress);
  board_number_ = Control<QLineEdit>(controls, form_id::kBoardNumber);
  ok_ = Control<QPushButton>(controls, form_id::kOk);
  apply_ = Control<QPushButton>(controls, form_id::kApply);
  cancel_ = Control<QPushButton>(controls, form_id::kCancel);
  for (int c = 0; c < kChannels; ++c) {
    const StrainGageChannelIds& ids = kStrainGageChannelIds[c];
    // The values go in by position and must follow the member order of ChannelRow. Gain,
    // excitation and calibration have the same type, so a swap among them would still compile.
    rows_[c] = {
        Control<QComboBox>(controls, ids.gain),     Control<QComboBox>(controls, ids.excitation),
        Control<QCheckBox>(controls, ids.enable),   Control<QLineEdit>(controls, ids.cutoff),
        Control<QCheckBox>(controls, ids.bypass),   Control<QComboBox>(controls, ids.calibration),
        Control<QCheckBox>(controls, ids.auto_zero)};
    // A row's controls are named by its label and their column's heading.
    const QString row_label = controls.value(ids.label)->objectName();
    // Line breaks in a heading become spaces: for a label named Channel 0, "Excitation\nVoltage"
    // gives "Channel 0 Excitation Voltage". The automatic zero boxes are not among these columns
    // and keep the names they were created with.
    for (const StrainGageColumn& column : kStrainGageColumns) {
      const QString name =
          row_label + QLatin1Char(' ') +
          QString::fromLatin1(column.heading).replace(QLatin1Char('\n'), QLatin1Char(' '));
      // column.id is a pointer to member that picks this column's control id out of the row's ids;
      // each such id must have a control in the template.
      QWidget* widget = controls.value(ids.*column.id);
      widget->setObjectName(name);
      widget->setAccessibleName(name);
    }
  }
  dc_ = Control<QRadioButton>(controls, form_id::kCoupling[0]);
  ac_ = Control<QRadioButton>(controls, form_id::kCoupling[1]);
  start_ = Control<QPushButton>(controls, id::kStart);
  reset_auto_zero_ = Control<QPushButton>(controls, id::kResetAutoZero);
  // A button's index in output_modes_ is the mode number that the document stores.
  for (std::size_t mode = 0; mode < output_modes_.size(); ++mode)
    output_modes_[mode] = Control<QRadioButton>(controls, form_id::kOutputModes[mode]);
  output_channel_ = Control<QComboBox>(controls, form_id::kOutputChannel);
  status_ = Control<StatusLine>(controls, form_id::kStatusLine);
}

void StrainGageForm::ConnectControls() {
  connect(ok_, &QPushButton::clicked, this, &StrainGageForm::OnOk);
  connect(apply_, &QPushButton::clicked, this, &StrainGageForm::OnApply);
  connect(cancel_, &QPushButton::clicked, this, &StrainGageForm::OnCancel);
  connect(start_, &QPushButton::clicked, this, &StrainGageForm::OnStartAutoZero);
  connect(reset_auto_zero_, &QPushButton::clicked, this, &StrainGageForm::OnResetAutoZero);

  // Every change a user makes marks the document; the form's own changes do not, nor
  // does a pick of the entry or button already chosen.
  const auto user_edits = [this](auto* control, auto user_signal) {
    // textEdited and clicked do not follow setText and setChecked, so these connections need no
    // m_bUpdating test.
    connect(control, user_signal, this, &ModuleForm::edited);
  };
  const auto user_picks = [this](QComboBox* list) {
    // currentIndexChanged follows setCurrentIndex too, hence the flag that FillForm and OnSameGain
    // hold while they select entries.
    connect(list, &QComboBox::currentIndexChanged, this, [this] {
      if (!m_bUpdating) emit edited();
    });
  };
  const auto user_checks = [this](QRadioButton* button) {
    // A change from DC to AC toggles both buttons, one off and one on; testing checked makes that
    // a single edit. setChecked emits toggled as well, so the flag is needed here too.
    connect(button, &QRadioButton::toggled, this, [this](bool checked) {
      if (checked && !m_bUpdating) emit edited();
    });
  };
  user_edits(chassis_address_, &QLineEdit::textEdited);
  user_edits(board_number_, &QLineEdit::textEdited);
  for (const ChannelRow& row : rows_) {
    user_picks(row.gain);
    user_picks(row.excitation);
    user_edits(row.enable, &QCheckBox::clicked);
    user_edits(row.cutoff, &QLineEdit::textEdited);
    user_edits(row.bypass, &QCheckBox::clicked);
    user_picks(row.calibration);
    user_edits(row.auto_zero, &QCheckBox::clicked);
    // clicked passes the new state, so checking Enable shows the excitation list and checking
    // Bypass hides the cut-off field. FillForm's setChecked emits no clicked, which is why it sets
    // both visibilities itself.
    connect(row.enable, &QCheckBox::clicked, row.excitation, &QWidget::setVisible);
    connect(row.bypass, &QCheckBox::clicked, row.cutoff, &QWidget::setHidden);
  }
  user_checks(dc_);
  user_checks(ac_);
  for (QRadioButton* mode : output_modes_) user_checks(mode);
  user_picks(output_channel_);
}

void StrainGageForm::OnInitialUpdate() {
  emit captionChanged(QString::fromLatin1(Document().Identity().caption));
  FillForm();
}

// Stores the numbers as parsed, without bounds; ProgramFromForm clamps the cut-offs afterwards.
// FillForm is the way back.
void StrainGageForm::UpdateDocumentFromForm() {
  docs::StrainGageDocument& document = Document();
  document.m_nChassisAddress = ParseLeadingInteger(chassis_address_->text());
  document.m_nBoardNumber = ParseLeadingInteger(board_number_->text());
  for (int c = 0; c < kChannels; ++c) {
    const ChannelRow& row = rows_[c];
    document.m_nGain[c] = row.gain->currentIndex();
    document.m_nExcitation[c] = row.excitation->currentIndex();
    document.m_nCalibration[c] = row.calibration->currentIndex();
    document.m_nExcitationEnable[c] = row.enable->isChecked() ? 1 : 0;
    document.m_nBypass[c] = row.bypass->isChecked() ? 1 : 0;
    document.m_nAutoZero[c] = row.auto_zero->isChecked() ? 1 : 0;
    // Hidden fields and lists count like the others.
    document.m_dFc[c] = ParseLeadingDouble(row.cutoff->text());
  }
  // DC is stored as 0 and AC as 1. FillForm takes any nonzero value for AC, so a 2 in the document
  // comes back from the form as 1.
  document.m_nCoupling = dc_->isChecked() ? 0 : 1;
  // If no button is checked, the document keeps its former mode.
  for (std::size_t mode = 0; mode < output_modes_.size(); ++mode)
    if (output_modes_[mode]->isChecked()) document.m_nOutputMode = static_cast<int>(mode);
  document.m_nOutputChannel = output_channel_->currentIndex();
}

void StrainGageForm::FillForm() {
  // The rollback restores the flag's former value on leaving the function, by whatever way.
  const QScopedValueRollback updating(m_bUpdating, true);
  const docs::StrainGageDocument& document = Document();
  // The range is derived from the document, so it is read again along with the contents; ClampFc
  // works with these copies.
  m_dMinFc = CutoffRangeOf(document).min_hz;
  m_dMaxFc = CutoffRangeOf(document).max_hz;
  chassis_address_->setText(FormatInteger(document.m_nChassisAddress));
  board_number_->setText(FormatInteger(document.m_nBoardNumber));
  for (int c = 0; c < kChannels; ++c) {
    const ChannelRow& row = rows_[c];
    SelectEntry(row.gain, document.m_nGain[c]);
    SelectEntry(row.excitation, document.m_nExcitation[c]);
    const bool excitation_on = document.m_nExcitationEnable[c] != 0;
    row.enable->setChecked(excitation_on);
    row.excitation->setHidden(!excitation_on);
    row.cutoff->setText(FormatFrequency(document.m_dFc[c]));
    const bool bypassed = document.m_nBypass[c] != 0;
    row.bypass->setChecked(bypassed);
    row.cutoff->setHidden(bypassed);
    SelectEntry(row.calibration, document.m_nCalibration[c]);
    row.auto_zero->setChecked(document.m_nAutoZero[c] != 0);
  }
  (document.m_nCoupling != 0 ? ac_ : dc_)->setChecked(true);
  CheckOutputMode(document.m_nOutputMode);
  SelectEntry(output_channel_, document.m_nOutputChannel);
}

// A mode outside the three buttons checks the first, as a list shows entry 0.
void StrainGageForm::CheckOutputMode(int mode) {
  // Tested before indexing: 0 to 2 pick their own button, while 3 or -1 picks button 0, and the
  // next UpdateDocumentFromForm then stores 0.
  const bool known = mode >= 0 && mode < static_cast<int>(output_modes_.size());
  output_modes_[known ? mode : 0]->setChecked(true);
}

QList<ModuleForm::Command> StrainGageForm::SameCommands() {
  return {{tr("Gain"), QKeySequence(Qt::Key_F3), [this] { OnSameGain(); }}};
}

QSize StrainGageForm::FormSize() const {
  // The template's size is in dialog units, which depend on the font, so the result changes with
  // the form's font.
  return DialogUnits(font()).Size(kStrainGageFormRect.width, kStrainGageFormRect.height);
}

void StrainGageForm::OnOk() {
  UpdateDocumentFromForm();
  // The document closes once the module has answered, as it did when programming blocked.
  ProgramFromForm([this] { emit closeDocumentRequested(); });
}

void StrainGageForm::OnApply() {
  UpdateDocumentFromForm();
  ProgramFromForm();
}

// Sends nothing to the module and so asks for the close at once, without waiting for a job. The
// document already holds the form's values by then.
void StrainGageForm::OnCancel() {
  UpdateDocumentFromForm();
  emit closeDocumentRequested();
}

void StrainGageForm::ProgramFromForm(std::function<void()> then) {
  // Must follow UpdateDocumentFromForm, whose raw cut-offs it replaces, and must come before the
  // job, because ProgramModule takes its values from the document.
  for (int c = 0; c < kChannels; ++c) ClampFc(c);
  status_->clear();
  docs::StrainGageDocument& document = Document();
  // The job captures the document by reference, so the document has to live until the job has
  // ended.
  Worker().Run(
      this, &Owner(), tr("Programming the module..."),
      [&document] { return document.ProgramModule(); },
      [this, then = std::move(then)](int status) {
        status_->ShowStatus(status);
        Owner().PublishChange();
        // Comes last, since OnOk's function asks for the document to close. It runs whatever the
        // status is.
        if (then) then();
      });
}

void StrainGageForm::ClampFc(int channel) {
  Document().m_dFc[channel] = ClampFrequencyField(*rows_[channel].cutoff, m_dMinFc, m_dMaxFc);
}

void StrainGageForm::OnStartAutoZero() {
  status_->clear();
  // Collected before the job starts, because widgets may be used only on the GUI thread. The job
  // gets its own copy, so a box clicked meanwhile does not alter the run.
  std::vector<int> channels;
  for (int c = 0; c < kChannels; ++c)
    if (rows_[c].auto_zero->isChecked()) channels.push_back(c);
  // With no box checked there is nothing to calibrate, and completion is shown without starting a
  // job.
  if (channels.empty()) {
    status_->ShowPosition(docs::kAutoZeroComplete);
    return;
  }
  // The channel that failed, written on the worker before the job ends.
  auto failed_channel = std::make_shared<int>(0);
  docs::StrainGageDocument& document = Document();
  Worker().Run(
      this, &Owner(), tr("Calibrating the automatic zero..."),
      [&document, channels, failed_channel](const ChassisWorker::Report& report) {
        for (const int c : channels) {
          // The progress texts must stand in channel order in the status table: channel 2 uses the
          // position two after that of channel 0.
          report(StatusPositionText(docs::kAutoZeroInProgressChannel0 + c));
          // With channels 0, 2 and 3 checked and 2 failing, 3 is not tried and the message ends in
          // "[Channel 2]".
          if (const int status = document.AutoZeroChannel(c); status != 0) {
            *failed_channel = c;
            return status;
          }
        }
        return 0;
      },
      [this](const QString& progress) { status_->Show(progress); },
      [this, failed_channel](int status) {
        // failed_channel means something only with a nonzero status; after a success it still
        // holds its initial 0.
        if (status == 0)
          status_->ShowPosition(docs::kAutoZeroComplete);
        else
          status_->Show(StatusText(status) +
                           QStringLiteral(" [Channel %1]").arg(*failed_channel));
      });
}

// The controls are not stored first, so the job works with the document as it was last stored.
void StrainGageForm::OnResetAutoZero() {
  docs::StrainGageDocument& document = Document();
  Worker().Run(
      this, &Owner(), tr("Resetting the automatic zero..."),
      [&document] { return document.ResetAutoZero(); },
      [this](int status) {
        if (status == 0)
          status_->ShowPosition(docs::kAutoZeroResetComplete);
        else
          status_->ShowStatus(status);
      });
}

void StrainGageForm::OnSameGain() {
  // The worker may be reading the gains of this document.
  if (DocumentBusy()) return;
  docs::StrainGageDocument& document = Document();
  // SetSameGain works on the document, so channel 0's gain there must first take the entry now
  // shown in the list.
  document.m_nGain[0] = rows_[0].gain->currentIndex();
  document.SetSameGain();
  bool changed = false;
  {
    const QScopedValueRollback updating(m_bUpdating, true);
    for (int c = 0; c < kChannels; ++c) {
      // Compared before SelectEntry changes the list. Lists at 2, 0, 2, 2 differ at channel 1 and
      // lead to one edited; four lists at 2 lead to none.
      changed = changed || rows_[c].gain->currentIndex() != document.m_nGain[c];
      SelectEntry(rows_[c].gain, document.m_nGain[c]);
    }
  }
  // The lists no longer show what the document's file holds.
  if (changed) emit edited();
}

void StrainGageForm::OnGetParameters() {
  // Returning before the clear leaves the running operation's text on the status line.
  if (DocumentBusy()) return;
  status_->clear();
  docs::StrainGageDocument& document = Document();
  Worker().Run(
      this, &Owner(), tr("Reading the module..."), [&document] { return document.ReadModule(); },
      [this](int status) {
        if (status == 0) {
          status_->Show(QString::fromLatin1(docs::kModuleReadSuccessfully));
          // Every window of the document shows what was read.
          Owner().PublishContentsChange();
        } else {
          status_->ShowStatus(status);
        }
        Owner().PublishChange();
      });
}

ModuleForm* MakeStrainGageForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent) {
  return new StrainGageForm(owner, worker, parent);
}

}  // namespace kelvo
