#include "docview/module_form.h"

#include "docview/chassis_worker.h"
#include "docview/document_owner.h"

namespace kelvo {

ModuleForm::ModuleForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent)
    : QWidget(parent), owner_(owner), worker_(worker) {
  // The worker is working on the document: no control may change it meanwhile.
  connect(&worker, &ChassisWorker::ownerBusyChanged, this,
          [this](DocumentOwner* busy_owner, bool busy) {
            if (busy_owner == &owner_) setEnabled(!busy);
          });
  setEnabled(!DocumentBusy());
}

bool ModuleForm::DocumentBusy() const { return worker_.IsBusyWith(&owner_); }

}  // namespace kelvo
