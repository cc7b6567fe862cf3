// The "Select COM" dialog: which COM index the program opens, and which device each
// index stands for. OK takes the choice; there is no Cancel button, but Esc and the
// close box cancel and keep what the dialog held before it was shown.
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>

#include <array>

#include "chassis/port_devices.h"

namespace kelvo {

class SelectComDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SelectComDialog(PortDevices& devices, QWidget* parent = nullptr);

  // 0 to 3 for COM1 to COM4; -1 when no button is selected. A new dialog holds -1.
  int PortIndex() const { return port_index_; }
  // Selects the button of index; any other value selects none.
  void SetPortIndex(int index);

  // OK: takes the selected button (-1 for none) and keeps each index's device.
  void accept() override;

 protected:
  // Centred on the main window, within its screen.
  void showEvent(QShowEvent* event) override;

 private:
  // The line under the ports: what the user can do with the devices shown.
  QString HintText() const;
  QComboBox* MakeDeviceBox(int index, const QStringList& found);

  PortDevices& devices_;
  QButtonGroup buttons_;
  std::array<QComboBox*, kComPortCount> device_boxes_{};
  int port_index_ = -1;
};

}  // namespace kelvo
