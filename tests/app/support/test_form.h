// A small module form for the shell's tests: the module address in two fields bound to
// the document, a Same command that counts and marks the document edited, and the base's
// Get Parameters.
#pragma once

#include <QLineEdit>

#include "forms/module_form.h"

namespace kelvo::test {

class TestForm : public ModuleForm {
  Q_OBJECT

 public:
  static constexpr QSize kSize{300, 200};

  TestForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent = nullptr);

  QList<SameCommand> SameCommands() override;
  QSize FormSize() const override { return kSize; }

  QLineEdit& Address() { return *address_; }
  QLineEdit& Board() { return *board_; }
  int SameGainCount() const { return same_gain_count_; }

  // The caption the form gives its window: "Test <File New name>".
  static QString CaptionFor(const DocumentOwner& owner);

 protected:
  QString Caption() const override { return CaptionFor(Owner()); }

 private:
  QLineEdit* address_;
  QLineEdit* board_;
  int same_gain_count_ = 0;
};

}  // namespace kelvo::test
