/*
 * Builds the form's controls from the dialog template, shows or hides two controls per channel
 * after their check boxes, and runs the two automatic zero commands as jobs on the chassis worker.
 * Each command works on its own copy of the document, so the job does not touch the one the form
 * shows. The job fills in the journal entry and returns a status, and a last callback turns that
 * status into the text of the status line.
 */
#include "modules/strain_gage/strain_gage_form.h"

#include <QCheckBox>
#include <QPushButton>

#include <memory>
#include <vector>

#include "docview/document_owner.h"
#include "forms/status_line.h"
#include "journal_record.h"
#include "modules/module_table.h"
#include "modules/strain_gage/strain_gage_template.h"
#include "status_messages.h"
#include "straingage/strain_gage_document.h"

namespace kelvo {

namespace {

namespace id = strain_gage_id;
namespace docs = qrv500::documents;

constexpr int kChannels = docs::kStrainGageChannels;
// The automatic zero loop indexes this array with every channel below kChannels, so a different
// size has to stop the build.
static_assert(id::kAutoZeroBoxes.size() == kChannels);

constexpr std::size_t At(int channel) { return static_cast<std::size_t>(channel); }

}  // namespace

StrainGageForm::StrainGageForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent)
    : ModuleForm(owner, worker, parent) {
  // The controls have to exist before the code below looks them up by id.
  CreateControls(MakeStrainGageDialogTemplate(Document().Identity().model_number));
  // Both boxes of a channel lead to one handler that reads the two again, so it need not know
  // which was clicked. Setting a box from code does not emit clicked; FollowShownValues brings all
  // channels in step without a click.
  for (int channel = 0; channel < kChannels; ++channel)
    for (const auto& boxes : {id::kEnableBoxes, id::kBypassBoxes})
      connect(ControlAs<QCheckBox>(boxes[At(channel)]), &QCheckBox::clicked, this,
              [this, channel] { ShowChannelAsItsBoxesSay(channel); });
  auto* start = ControlAs<QPushButton>(id::kStart);
  connect(start, &QPushButton::clicked, this, &StrainGageForm::OnStartAutoZero);
  AddChassisCommand(*start);
  auto* reset = ControlAs<QPushButton>(id::kResetAutoZero);
  connect(reset, &QPushButton::clicked, this, &StrainGageForm::OnResetAutoZero);
  AddChassisCommand(*reset);
}

docs::StrainGageDocument& StrainGageForm::Document() const {
  return Owner().DocumentAs<docs::StrainGageDocument>();
}

void StrainGageForm::ShowChannelAsItsBoxesSay(int channel) {
  const std::size_t c = At(channel);
  Control(id::kExcitationLists[c])->setVisible(ControlAs<QCheckBox>(id::kEnableBoxes[c])->isChecked());
  Control(form_id::kCutoffFields[c])->setHidden(ControlAs<QCheckBox>(id::kBypassBoxes[c])->isChecked());
}

void StrainGageForm::FollowShownValues() {
  for (int channel = 0; channel < kChannels; ++channel) ShowChannelAsItsBoxesSay(channel);
}

QList<ModuleForm::SameCommand> StrainGageForm::SameCommands() {
  // The constructor has already built the dialog from this same table row, so the model is known
  // to be in the table here.
  SameCommand gain = Same(tr("Gain"), FindModuleRow(Document().Identity().model_number)->same.gain, "gain",
                          [](docs::Document& document) {
                            // The callback gets the base type; the cast relies on the command
                            // being run on a strain gage document only.
                            static_cast<docs::StrainGageDocument&>(document).SetSameGain();
                          });
  gain.shortcut = QKeySequence(Qt::Key_F3);
  return {gain};
}

void StrainGageForm::OnStartAutoZero() {
  // Leaves before the branch for an empty selection can write over the status line of a running
  // job.
  if (ChassisBusy()) return;
  // The boxes are read here, before the job starts, and the worker gets a plain list in ascending
  // order: boxes 0 and 2 checked give {0, 2}.
  std::vector<int> channels;
  for (int c = 0; c < kChannels; ++c)
    if (ControlAs<QCheckBox>(id::kAutoZeroBoxes[At(c)])->isChecked()) channels.push_back(c);
  // With no box checked the completion text appears at once, and neither a job nor a journal entry
  // is made.
  if (channels.empty()) {
    ShowStatus(StatusPositionText(docs::kAutoZeroComplete));
    return;
  }
  // The channel that failed, written on the worker before the job ends.
  auto failed_channel = std::make_shared<int>(0);
  const auto copy = JobCopy();
  RunRecordedOnChassis(
      tr("Calibrating the automatic zero..."), StatusFirst::kClear,
      JournalEntry(qrv500::journal::kAutoZero, tr("Start")),
      [copy, channels, failed_channel](const ChassisWorker::Report& report, qrv500::journal::Operation& entry) {
        qrv500::journal::Json zeroed = qrv500::journal::Json::array();
        int status = qrv500::kStatusOk;
        // Each channel tried is recorded, the failed one included. With 0, 2 and 3 checked and 2
        // failing, the entry lists 0 and 2, and channel 3 is not calibrated.
        for (const int c : channels) {
          // Adds the channel to channel 0's position, so the progress messages of the channels
          // must stay consecutive and in channel order.
          report(StatusPositionText(docs::kAutoZeroInProgressChannel0 + c));
          status = copy->AutoZeroChannel(c);
          zeroed.push_back({{"channel", c}, {"status", status}});
          if (status != qrv500::kStatusOk) {
            *failed_channel = c;
            entry.status_text = docs::StatusText(status) + " [Channel " + std::to_string(c) + "]";
            break;
          }
        }
        entry.changed = qrv500::journal::Json{{"auto_zero", zeroed}};
        // Reached with an OK status only when no channel failed; otherwise the loop has already
        // set the text that names the channel.
        if (status == qrv500::kStatusOk) entry.status_text = std::string(docs::StatusMessages[docs::kAutoZeroComplete]);
        return status;
      },
      [this](const QString& progress) { ShowStatus(progress); },
      [this, failed_channel](int status) {
        // failed_channel is written only on a failure, so its starting 0 must not be read as a
        // channel when the status is OK.
        if (status == qrv500::kStatusOk)
          ShowStatus(StatusPositionText(docs::kAutoZeroComplete));
        else
          ShowStatus(Worker().OutcomeText(status) +
                     QStringLiteral(" [Channel %1]").arg(*failed_channel));
      });
}

// The last outcome stays in the status line until the reset's own.
void StrainGageForm::OnResetAutoZero() {
  const auto copy = JobCopy();
  RunRecordedOnChassis(
      tr("Resetting the automatic zero..."), StatusFirst::kKeep,
      JournalEntry(qrv500::journal::kAutoZeroReset, tr("Reset")),
      [copy](const ChassisWorker::Report&, qrv500::journal::Operation& entry) {
        const int status = copy->ResetAutoZero();
        qrv500::journal::Json all = qrv500::journal::Json::array();
        // The reset takes no channel and ignores the check boxes, so the entry lists all four, 0
        // to 3.
        for (int c = 0; c < docs::kStrainGageChannels; ++c) all.push_back(c);
        entry.changed = qrv500::journal::Json{{"auto_zero_reset", all}};
        if (status == qrv500::kStatusOk) entry.status_text = std::string(docs::StatusMessages[docs::kAutoZeroResetComplete]);
        return status;
      },
      {},
      [this](int status) {
        ShowStatus(status == qrv500::kStatusOk ? StatusPositionText(docs::kAutoZeroResetComplete)
                                             : Worker().OutcomeText(status));
      });
}

std::shared_ptr<docs::StrainGageDocument> StrainGageForm::JobCopy() const {
  auto copy = std::static_pointer_cast<docs::StrainGageDocument>(Owner().CopyForJob());
  // The poll timing is handed over in a step of its own, so that the job polls as the form's
  // document is set to.
  copy->SetAutoZeroTiming(Document().GetAutoZeroTiming());
  return copy;
}

DocumentView* MakeStrainGageForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent) {
  return new StrainGageForm(owner, worker, parent);
}

}  // namespace kelvo
