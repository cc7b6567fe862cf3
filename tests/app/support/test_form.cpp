#include "test_form.h"

#include <QFormLayout>

#include "docview/chassis_worker.h"
#include "docview/document_owner.h"
#include "docview/document_template.h"
#include "forms/form_number.h"

namespace kelvo::test {

TestForm::TestForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent)
    : ModuleForm(owner, worker, parent), address_(new QLineEdit), board_(new QLineEdit) {
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("Chassis Address"), address_);
  layout->addRow(QStringLiteral("Board Number"), board_);
  // textEdited: the user's changes only, not FillForm's.
  connect(address_, &QLineEdit::textEdited, this, &ModuleForm::edited);
  connect(board_, &QLineEdit::textEdited, this, &ModuleForm::edited);
}

QString TestForm::CaptionFor(const DocumentOwner& owner) {
  return QStringLiteral("Test ") + owner.Template().FileNewName();
}

void TestForm::OnInitialUpdate() {
  emit captionChanged(CaptionFor(Owner()));
  FillForm();
}

void TestForm::UpdateDocumentFromForm() {
  Owner().Document().SetModuleAddress(ParseLeadingInteger(address_->text()),
                                      ParseLeadingInteger(board_->text()));
}

void TestForm::FillForm() {
  address_->setText(QString::number(Owner().Document().ChassisAddress()));
  board_->setText(QString::number(Owner().Document().BoardNumber()));
}

QList<ModuleForm::Command> TestForm::SameCommands() {
  return {{QStringLiteral("Gain"), QKeySequence(Qt::Key_F3), [this] {
             ++same_gain_count_;
             emit edited();
           }}};
}

void TestForm::OnGetParameters() {
  auto& document = Owner().Document();
  Worker().Run(this, &Owner(), QStringLiteral("Reading the module"),
               [&document] { return document.ReadModule(); }, [this](int status) {
                 last_status_ = status;
                 Owner().PublishChange();
                 FillForm();
               });
}

}  // namespace kelvo::test
