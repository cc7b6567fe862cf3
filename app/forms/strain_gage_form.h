// The form of the four-channel strain gage modules (531 to 534): one implementation,
// told apart by the document's model and the template's variant table.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "docview/module_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qrv500::documents {
class StrainGageDocument;
}

namespace kelvo {

class StatusLine;

class StrainGageForm : public ModuleForm {
  Q_OBJECT

 public:
  StrainGageForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent = nullptr);

  void OnInitialUpdate() override;
  void UpdateDocumentFromForm() override;
  void FillForm() override;
  QList<Command> SameCommands() override;
  void OnGetParameters() override;
  QSize FormSize() const override;

  // Calibrates the channels whose boxes are checked now, one after the other, and stops
  // at the first that fails.
  void OnStartAutoZero();
  void OnResetAutoZero();
  // Channel 0's gain for every channel; sends nothing.
  void OnSameGain();

 private:
  struct ChannelRow {
    QComboBox* gain;
    QComboBox* excitation;
    QCheckBox* enable;
    QLineEdit* cutoff;
    QCheckBox* bypass;
    QComboBox* calibration;
    QCheckBox* auto_zero;
  };

  qrv500::documents::StrainGageDocument& Document() const;
  void CreateControls();
  void ConnectControls();

  void OnOk();
  void OnApply();
  void OnCancel();
  // Bounds the cut-offs and programs the module; then runs after the outcome is shown.
  void ProgramFromForm(std::function<void()> then = {});
  void ClampFc(int channel);
  void CheckOutputMode(int mode);

  double m_dMinFc;
  double m_dMaxFc;
  // The form is changing its own controls: their notifications are not the user's.
  bool m_bUpdating = false;

  QLineEdit* chassis_address_ = nullptr;
  QLineEdit* board_number_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::array<ChannelRow, 4> rows_{};
  QRadioButton* dc_ = nullptr;
  QRadioButton* ac_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* reset_auto_zero_ = nullptr;
  std::array<QRadioButton*, 3> output_modes_{};
  QComboBox* output_channel_ = nullptr;
  StatusLine* status_ = nullptr;
};

ModuleForm* MakeStrainGageForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent);

}  // namespace kelvo
