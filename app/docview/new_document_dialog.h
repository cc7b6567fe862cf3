// File New with several document types: the "New" dialog listing their File New names.
#pragma once

#include <QDialog>

#include <span>

class QListWidget;

namespace kelvo {

struct DocumentTemplate;

class NewDocumentDialog : public QDialog {
  Q_OBJECT

 public:
  explicit NewDocumentDialog(std::span<const DocumentTemplate> templates, QWidget* parent = nullptr);

  // The chosen row; nullptr before OK.
  const DocumentTemplate* Chosen() const;

 private:
  std::span<const DocumentTemplate> templates_;
  QListWidget* list_;
};

}  // namespace kelvo
