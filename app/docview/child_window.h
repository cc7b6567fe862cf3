// The one child window of every model: the form in a scroll area, 560 x 450 at first,
// captioned by the form rather than by the document's title.
#pragma once

#include <QMdiSubWindow>

namespace kelvo {

class DocumentManager;
class DocumentOwner;
class ModuleForm;

class ChildWindow : public QMdiSubWindow {
  Q_OBJECT

 public:
  static constexpr QSize kInitialSize{560, 450};

  // Takes form, shows it and runs its initial update.
  ChildWindow(DocumentManager& manager, DocumentOwner& owner, ModuleForm* form);

  DocumentOwner& Owner() const { return owner_; }
  ModuleForm& Form() const { return *form_; }

 signals:
  // The window accepted its close; it is deleted later.
  void closed(kelvo::ChildWindow* window);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetCaption(const QString& caption);

  DocumentManager& manager_;
  DocumentOwner& owner_;
  ModuleForm* form_;
};

}  // namespace kelvo
