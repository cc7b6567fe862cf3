// The hidden "Production Diagnostics" dialog: switches the chassis's test functions
// (A/D converter test, gain test, test oscillator). Every way of closing it (Off, Esc,
// the close box) first switches them off with mode 0.
#pragma once

#include <QDialog>
#include <QList>
#include <QPushButton>

namespace kelvo {

class ChassisWorker;

class ProductionDiagnosticsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ProductionDiagnosticsDialog(ChassisWorker& worker, QWidget* parent = nullptr);

  // Sends mode 0, then closes once the chassis was told.
  void reject() override;

 private:
  void SendMode(int mode);
  void SetModesEnabled(bool enabled);

  ChassisWorker& worker_;
  QList<QPushButton*> mode_buttons_;
  bool closing_ = false;
};

}  // namespace kelvo
