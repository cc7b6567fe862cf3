// The form of the eight-channel filter modules (521, 523 to 529): one implementation,
// told apart by the model tables. Its characteristic work is keeping the cut-off fields
// consistent with the clocks the channels share and with their filter types' ranges.
#pragma once

#include <array>

#include "filter/filter_document.h"
#include "forms/module_form.h"

class QComboBox;
class QLineEdit;

namespace kelvo {

struct SameCommandIds;

class FilterForm : public ModuleForm {
  Q_OBJECT

 public:
  FilterForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent = nullptr);
  QSize sizeHint() const override { return FormSize(); }

  QList<SameCommand> SameCommands() override;

 protected:
  void FollowShownValues() override;
  void AfterTake() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kChannels = qrv500::documents::kFilterChannels;

  qrv500::documents::FilterDocument& Document() const;
  bool HasFilterTypeLists() const;
  QComboBox& FilterTypeList(int channel) const;
  QComboBox& ClockSourceList(int channel) const;
  QLineEdit& CutoffField(int channel) const;
  void ConnectControls();

  // Control actions; they do nothing while the form changes its own controls or its
  // document is busy with an operation.
  bool ActionsBlocked() const { return Filling() || DocumentBusy(); }
  void OnFilterTypeActivated(int channel);
  void OnClockSourceActivated(int channel);
  void OnFcTextChanged();
  void ApplyPacerClockRule();
  void StepClockSource(int channel, int step);

  void RefreshFcFields();

  const qrv500::documents::FilterModel& model_;
  const SameCommandIds& same_ids_;

  std::array<int, kChannels> m_nChannelFilterType{};
};

DocumentView* MakeFilterForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent);

}  // namespace kelvo
