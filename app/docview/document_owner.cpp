/*
 * Wraps a document without signals of its own and tells the windows when its modified flag or
 * title differs from what was last announced. Changes go into the document first, and
 * PublishChange then compares and emits. Jobs work on a separate copy, whose results are merged
 * back afterwards.
 */
#include "docview/document_owner.h"

#include "document/archive.h"
#include "document/field_table.h"
#include "document_types.h"
#include "docview/document_template.h"
#include "docview/path_bytes.h"

namespace kelvo {

// Title() reads document_ and untitled_number_, so both must stay declared before shown_title_.
DocumentOwner::DocumentOwner(const DocumentTemplate& document_template,
                             std::unique_ptr<qrv500::documents::Document> document,
                             QObject* parent)
    : QObject(parent),
      template_(document_template),
      document_(std::move(document)),
      shown_modified_(document_->IsModified()),
      shown_title_(Title()) {}

DocumentOwner::~DocumentOwner() = default;

QString DocumentOwner::Title() const {
  const QString title = QString::fromStdString(document_->Title());
  // Number 1 shows the bare name, 2 adds " (2)"; a path hides the number.
  if (untitled_number_ <= 1 || !PathName().isEmpty()) return title;
  return QStringLiteral("%1 (%2)").arg(title).arg(untitled_number_);
}

void DocumentOwner::SetUntitledNumber(int number) {
  untitled_number_ = number;
  PublishChange();
}

QString DocumentOwner::PathName() const {
  return PathFromBytes(document_->PathName().string());
}

void DocumentOwner::SetModified(bool modified) {
  document_->SetModifiedFlag(modified);
  PublishChange();
}

namespace docs = qrv500::documents;

std::shared_ptr<docs::Document> DocumentOwner::CopyForJob() {
  std::shared_ptr<docs::Document> copy = docs::NewDocument(document_->Identity().model_number);
  // Every value the document's file holds, the module address among them.
  docs::Archive stored = docs::Archive::ForStoring();
  document_->Serialize(stored);
  // Loads from the bytes just stored, so Serialize must read values in the order it writes them.
  docs::Archive loading = docs::Archive::ForLoading(stored.Stored());
  copy->Serialize(loading);
  return copy;
}

void DocumentOwner::TakeFromJob(docs::Document& copy) {
  docs::ForEachValue(copy.FieldTable(), [&](const docs::FieldEntry& field, int channel) {
    // Fields a read does not fill keep the window's values, including edits made while the job
    // ran.
    if (field.read_back == docs::ReadBack::kRead)
      field.set(*document_, channel, field.get(copy, channel));
  });
  // A clear flag in the copy does not clear the document's.
  if (copy.IsModified()) document_->SetModifiedFlag(true);
}

void DocumentOwner::PublishChange() {
  if (const bool modified = document_->IsModified(); modified != shown_modified_) {
    // Stored before emitting, so a slot that publishes again does not repeat the signal.
    shown_modified_ = modified;
    emit modifiedChanged(modified);
  }
  if (const QString title = Title(); title != shown_title_) {
    shown_title_ = title;
    emit titleChanged(title);
  }
}

void DocumentOwner::PublishContentsChange(QObject* source) { emit contentsChanged(source); }

}  // namespace kelvo
