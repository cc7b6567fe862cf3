// The form of the four-channel strain gage modules (531 to 534): one implementation,
// told apart by the document's model. Its own work is showing each channel's excitation
// list and cut-off field as its boxes say, and the automatic zero procedure.
#pragma once

#include <memory>

#include "forms/module_form.h"

namespace qrv500::documents {
class StrainGageDocument;
}

namespace kelvo {

class StrainGageForm : public ModuleForm {
  Q_OBJECT

 public:
  StrainGageForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent = nullptr);

  QList<SameCommand> SameCommands() override;

  // Calibrates the channels whose boxes are checked now, one after the other, and stops
  // at the first that fails.
  void OnStartAutoZero();
  void OnResetAutoZero();

 protected:
  void FollowShownValues() override;

 private:
  qrv500::documents::StrainGageDocument& Document() const;
  // The document's copy for an automatic zero job, with the document's poll timing.
  std::shared_ptr<qrv500::documents::StrainGageDocument> JobCopy() const;
  // The excitation list shows while the excitation is enabled; the cut-off field hides
  // while the filter is bypassed.
  void ShowChannelAsItsBoxesSay(int channel);
};

DocumentView* MakeStrainGageForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent);

}  // namespace kelvo
