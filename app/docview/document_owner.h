// The window side of one open document: the Qt-free document itself, its template and
// the signals the windows need. The document knows nothing of the windows.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "document/document.h"

namespace kelvo {

struct DocumentTemplate;

class DocumentOwner : public QObject {
  Q_OBJECT

 public:
  DocumentOwner(const DocumentTemplate& document_template,
                std::unique_ptr<qrv500::documents::Document> document, QObject* parent = nullptr);
  ~DocumentOwner() override;

  const DocumentTemplate& Template() const { return template_; }
  qrv500::documents::Document& Document() { return *document_; }
  const qrv500::documents::Document& Document() const { return *document_; }
  template <class Family>
  Family& DocumentAs() { return static_cast<Family&>(*document_); }

  // The file name, or before the first save the model's document name with the
  // document's number among the untitled ones of its model: "QRV521", "QRV521 (2)".
  QString Title() const;
  int UntitledNumber() const { return untitled_number_; }
  void SetUntitledNumber(int number);
  // Empty until the document is opened or saved.
  QString PathName() const;
  bool IsModified() const { return document_->IsModified(); }
  void SetModified(bool modified = true);

  // For a job on the worker: a copy of the document's values and module address. The job
  // works on the copy alone, so the window may show, change or close the document
  // meanwhile.
  std::shared_ptr<qrv500::documents::Document> CopyForJob();
  // What the job did to its copy: the values a read fills and a set modified flag (a
  // complete program or read). Call on the window's thread, then PublishChange.
  void TakeFromJob(qrv500::documents::Document& copy);

  // Emits modifiedChanged and titleChanged for whatever an operation on the document
  // (program, read, save) changed in its flag or title. Call on the window's thread after each.
  void PublishChange();
  // Tells every form of the document that its values changed (a read, an Apply, a save
  // of a form's edits), so that each shows them; source is the form they came from.
  void PublishContentsChange(QObject* source);

 signals:
  void modifiedChanged(bool modified);
  void titleChanged(const QString& title);
  void contentsChanged(QObject* source);

 private:
  const DocumentTemplate& template_;
  std::unique_ptr<qrv500::documents::Document> document_;
  int untitled_number_ = 1;
  bool shown_modified_ = false;
  QString shown_title_;
};

}  // namespace kelvo
