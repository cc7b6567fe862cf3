/*
 * Lists the File New name of each template and, after OK, hands back the template behind the
 * selected entry. The list is filled in the order of the templates, so a list row is also the
 * index into them. Only the span is kept, so the templates must outlive the dialog.
 */
#include "docview/new_document_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "docview/document_template.h"

namespace kelvo {

NewDocumentDialog::NewDocumentDialog(std::span<const DocumentTemplate> templates, QWidget* parent)
    : QDialog(parent), templates_(templates), list_(new QListWidget) {
  setWindowTitle(tr("New"));
  for (const DocumentTemplate& row : templates_) list_->addItem(row.FileNewName());
  list_->setCurrentRow(0);
  auto* label = new QLabel(tr("&New"));
  label->setBuddy(list_);
  // Qt's lists give a screen reader no relation to their label: the list says it itself.
  list_->setAccessibleName(tr("New"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                       Qt::Vertical);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Activating an entry, such as by a double click, counts as choosing it and pressing OK.
  connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);

  auto* column = new QVBoxLayout;
  column->addWidget(label);
  column->addWidget(list_);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(column);
  layout->addWidget(buttons);
  list_->setMinimumWidth(list_->sizeHintForColumn(0) + 2 * list_->frameWidth() + 24);
}

const DocumentTemplate* NewDocumentDialog::Chosen() const {
  const int row = list_->currentRow();
  // An empty list has the current row -1, which must not become an index.
  if (result() != Accepted || row < 0) return nullptr;
  return &templates_[static_cast<std::size_t>(row)];
}

}  // namespace kelvo
