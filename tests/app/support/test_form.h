// A small module form for the shell's tests: the module address in two fields, a Same
// command that counts and marks the document edited, and Get Parameters through the worker.
#pragma once

#include <QLineEdit>

#include "docview/module_form.h"

namespace kelvo::test {

class TestForm : public ModuleForm {
  Q_OBJECT

 public:
  static constexpr QSize kSize{300, 200};

  TestForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent = nullptr);

  void OnInitialUpdate() override;
  void UpdateDocumentFromForm() override;
  void FillForm() override;
  QList<Command> SameCommands() override;
  void OnGetParameters() override;
  QSize FormSize() const override { return kSize; }

  QLineEdit& Address() { return *address_; }
  QLineEdit& Board() { return *board_; }
  int SameGainCount() const { return same_gain_count_; }
  int LastStatus() const { return last_status_; }

  // The caption the form gives its window: "Test <File New name>".
  static QString CaptionFor(const DocumentOwner& owner);

 private:
  QLineEdit* address_;
  QLineEdit* board_;
  int same_gain_count_ = 0;
  int last_status_ = 1;
};

}  // namespace kelvo::test
