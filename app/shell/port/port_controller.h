// Opens and closes the chassis port for the main window: the stored port at start-up
// (asking for one on the first run), the "Error Initializing COM port" Retry/Cancel loop,
// and the Select Port command. Every open and close runs on the chassis worker, so the
// window never waits for a device; the dialogs are modal on the window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QWidget>

#include "chassis/chassis_line.h"
#include "chassis/port_devices.h"

namespace kelvo {

class ChassisWorker;

class PortController : public QObject {
  Q_OBJECT

 public:
  // settings: the application's ("Comm"/"Port" and the devices of the COM indexes).
  PortController(QWidget* window, ChassisWorker& worker, QSettings& settings,
                 PortDevices& devices, QObject* parent = nullptr);
  // Closes the port, also when it was never opened: queued behind the running job.
  ~PortController() override;

  // Opens the stored port; on the first run (none stored) the user picks one first.
  void StartUp();
  // Closes the port, lets the user pick one (the stored one preselected) and opens it.
  void SelectPort();
  // The COM index that is open or being opened; -1 before the first choice.
  int CurrentPort() const { return StoredPort(); }

 signals:
  // A start-up or Select Port has ended: status 0 when the port is open, else the
  // failed open's status after the user chose Cancel.
  void finished(int status);

 private:
  int StoredPort() const;
  void StorePort(int port);
  int ChoosePort(int preselected);
  void Open(int port);
  void Opened(int port, const ChassisLine::Opened& opened);
  bool AskRetry(int port, const ChassisLine::Opened& opened);
  void Finish(int status);

  QPointer<QWidget> window_;
  ChassisWorker& worker_;
  QSettings& settings_;
  PortDevices& devices_;
  bool running_ = false;
};

}  // namespace kelvo
