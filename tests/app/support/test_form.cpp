/*
 * Lays out two line edits and binds each by field name to the document, so that tests can check
 * the traffic between form and document on a minimal form. The line edits start without a parent;
 * adding them to the layout makes the form their owner.
 */
#include "test_form.h"

#include <QFormLayout>

#include "docview/document_owner.h"
#include "docview/document_template.h"

namespace kelvo::test {

TestForm::TestForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent)
    : ModuleForm(owner, worker, parent), address_(new QLineEdit), board_(new QLineEdit) {
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("Chassis Address"), address_);
  layout->addRow(QStringLiteral("Board Number"), board_);
  Bind("chassis_address", 0, *address_);
  Bind("board_number", 0, *board_);
}

QString TestForm::CaptionFor(const DocumentOwner& owner) {
  return QStringLiteral("Test ") + owner.Template().FileNewName();
}

QList<ModuleForm::SameCommand> TestForm::SameCommands() {
  // The count shows that the command ran; the signal reports the edit, as the command changes no
  // bound field.
  return {{QStringLiteral("Gain"), QKeySequence(Qt::Key_F3), [this] {
             ++same_gain_count_;
             emit edited();
           }}};
}

}  // namespace kelvo::test
