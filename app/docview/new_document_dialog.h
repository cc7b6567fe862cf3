// File New with several document types: the "New" dialog listing their File New names.
#pragma once

#include <QDialog>

class QListWidget;

namespace kelvo {

struct DocumentTemplate;

class NewDocumentDialog : public QDialog {
  Q_OBJECT

 public:
  explicit NewDocumentDialog(QWidget* parent = nullptr);

  // The chosen row; nullptr before OK.
  const DocumentTemplate* Chosen() const;

 private:
  QListWidget* list_;
};

}  // namespace kelvo
