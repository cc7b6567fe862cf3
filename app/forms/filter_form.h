// The form of the eight-channel filter modules (521, 523 to 529).
#pragma once

#include <QWidget>

namespace kelvo {

class ChassisWorker;
class DocumentOwner;
class ModuleForm;

ModuleForm* MakeFilterForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent);

}  // namespace kelvo
