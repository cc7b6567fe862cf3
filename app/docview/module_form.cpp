#include "docview/module_form.h"

namespace kelvo {

ModuleForm::ModuleForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent)
    : QWidget(parent), owner_(owner), worker_(worker) {}

}  // namespace kelvo
