#include "forms/filter_form.h"

#include <QLabel>
#include <QVBoxLayout>

#include "docview/document_owner.h"
#include "docview/document_template.h"
#include "docview/module_form.h"

namespace kelvo {

namespace {

// Stands in until the filter form is built.
class PendingFilterForm : public ModuleForm {
 public:
  using ModuleForm::ModuleForm;

  void OnInitialUpdate() override { emit captionChanged(Owner().Template().FileNewName()); }
  void UpdateDocumentFromForm() override {}
  void FillForm() override {}
  QList<Command> SameCommands() override { return {}; }
  void OnGetParameters() override {}
  QSize FormSize() const override { return {400, 300}; }
};

}  // namespace

ModuleForm* MakeFilterForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent) {
  return new PendingFilterForm(owner, worker, parent);
}

}  // namespace kelvo
