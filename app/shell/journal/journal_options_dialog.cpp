/*
 * Shows a JournalChoice as widgets and reads it back. The button ids in modes_ are the Mode
 * values, which lets the constructor check a button from a mode and Choice() get the mode from the
 * checked button. FollowMode ties the path field to the file button. Nothing is stored here: the
 * caller gets the edited setting from Choice().
 */
#include "shell/journal/journal_options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kelvo {

JournalOptionsDialog::JournalOptionsDialog(const JournalChoice& choice, QWidget* parent)
    : QDialog(parent), modes_(new QButtonGroup(this)), path_(new QLineEdit(this)), required_(new QCheckBox(this)) {
  setWindowTitle(tr("Options"));
  auto* tabs = new QTabWidget(this);
  auto* page = new QWidget(tabs);
  auto* grid = new QGridLayout(page);
  // A default-made JournalChoice has mode kDefault, so this label names the default journal
  // whatever choice was passed in.
  const QString default_path =
      QString::fromStdString(ChosenPlace(JournalChoice{}).path.string());
  auto* standard = new QRadioButton(tr("&Default journal: %1").arg(default_path.isEmpty() ? tr("none") : default_path), page);
  auto* file = new QRadioButton(tr("This &file:"), page);
  auto* off = new QRadioButton(tr("&No journal"), page);
  modes_->addButton(standard, static_cast<int>(JournalChoice::Mode::kDefault));
  modes_->addButton(file, static_cast<int>(JournalChoice::Mode::kFile));
  modes_->addButton(off, static_cast<int>(JournalChoice::Mode::kOff));
  // Filled in for every mode, so a remembered file is there again when the user goes back to the
  // file button.
  path_->setText(choice.path);
  path_->setAccessibleName(tr("Journal file"));
  auto* browse = new QPushButton(tr("&Browse..."), page);
  required_->setText(tr("&Required: touch no module while the journal cannot be written"));
  required_->setChecked(choice.required);
  grid->addWidget(new QLabel(tr("Every program, read, verify and automatic zero is recorded in the journal."), page), 0, 0, 1, 3);
  grid->addWidget(standard, 1, 0, 1, 3);
  grid->addWidget(file, 2, 0);
  grid->addWidget(path_, 2, 1);
  grid->addWidget(browse, 2, 2);
  grid->addWidget(off, 3, 0, 1, 3);
  grid->addWidget(required_, 4, 0, 1, 3);
  grid->setRowStretch(5, 1);
  tabs->addTab(page, tr("&Journal"));
  // From here on one button is checked, and the exclusive group keeps it so; Choice() relies on
  // that, since checkedId() would otherwise be -1.
  modes_->button(static_cast<int>(choice.mode))->setChecked(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, &JournalOptionsDialog::Browse);
  connect(modes_, &QButtonGroup::idClicked, this, &JournalOptionsDialog::FollowMode);
  // idClicked comes only from clicks, not from setChecked(), so the first state of the path field
  // has to be set by hand.
  FollowMode();
}

JournalChoice JournalOptionsDialog::Choice() const {
  JournalChoice choice;
  choice.mode = static_cast<JournalChoice::Mode>(modes_->checkedId());
  choice.path = path_->text();
  choice.required = required_->isChecked();
  // The same rule as in LoadJournalChoice: the file button with an empty field means the default
  // journal.
  if (choice.mode == JournalChoice::Mode::kFile && choice.path.isEmpty()) choice.mode = JournalChoice::Mode::kDefault;
  return choice;
}

void JournalOptionsDialog::FollowMode() {
  // The field is only disabled, not cleared, so Choice() returns its text in the other modes too.
  path_->setEnabled(modes_->checkedId() == static_cast<int>(JournalChoice::Mode::kFile));
}

void JournalOptionsDialog::Browse() {
  auto* dialog = new QFileDialog(this, tr("Journal File"), path_->text(), tr("Journals (*.jsonl);;All files (*)"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setOption(QFileDialog::DontConfirmOverwrite);  // appended to, never replaced
  // Choosing a file also selects the file mode. setChecked() emits no idClicked, hence the direct
  // call of FollowMode. A cancelled dialog changes nothing.
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
    path_->setText(path);
    modes_->button(static_cast<int>(JournalChoice::Mode::kFile))->setChecked(true);
    FollowMode();
  });
  // Returns at once; the dialog lives on the heap and deletes itself when closed.
  dialog->open();
}

}  // namespace kelvo
