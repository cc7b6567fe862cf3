#include "shell/port/port_controller.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <memory>

#include "chassis/chassis_worker.h"
#include "port/port_messages.h"
#include "port/window_settings.h"
#include "shell/port/select_com_dialog.h"

namespace kelvo {

namespace {

const QString kPortKey = QStringLiteral("%1/%2").arg(QLatin1String(qrv500::documents::kCommSection),
                                                     QLatin1String(qrv500::documents::kCommPortKey));
constexpr int kNoPort = -1;

}  // namespace

PortController::PortController(QWidget* window, ChassisWorker& worker, QSettings& settings,
                               PortDevices& devices, QObject* parent)
    : QObject(parent), window_(window), worker_(worker), settings_(settings), devices_(devices) {}

int PortController::StoredPort() const { return settings_.value(kPortKey, kNoPort).toInt(); }

void PortController::StorePort(int port) { settings_.setValue(kPortKey, port); }

int PortController::ChoosePort(int preselected) {
  SelectComDialog dialog(devices_, window_);
  dialog.SetPortIndex(preselected);
  dialog.exec();
  return dialog.PortIndex();
}

void PortController::StartUp() {
  if (running_) return;
  running_ = true;
  int port = StoredPort();
  if (port == kNoPort) {
    port = ChoosePort(kNoPort);
    StorePort(port);
  }
  Open(port);
}

void PortController::SelectPort() {
  if (running_) return;
  running_ = true;
  worker_.RunOnPort(this, tr("Closing the port"), [](ChassisLine& line) { return line.Close(); },
                    [this](int) {
                      const int port = ChoosePort(StoredPort());
                      StorePort(port);
                      Open(port);
                    });
}

PortController::~PortController() {
  worker_.RunOnPort(nullptr, tr("Closing the port"),
                    [](ChassisLine& line) { return line.Close(); }, {});
}

void PortController::Open(int port) {
  auto system_error = std::make_shared<int>(0);
  worker_.RunOnPort(this, tr("Opening %1").arg(PortDevices::ComName(port)),
                    [port, system_error, device = devices_.DeviceFor(port).toStdString(),
                     assignments = devices_.Assignments()](ChassisLine& line) {
                      const ChassisLine::Opened opened =
                          line.Open(port, device, [assignments] { PortDevices::Apply(assignments); });
                      *system_error = opened.system_error;
                      return opened.status;
                    },
                    [this, port, system_error](int status) { Opened(port, status, *system_error); });
}

void PortController::Opened(int port, int status, int system_error) {
  if (status == 0) return Finish(status);
  if (!AskRetry(port, status, system_error)) return Finish(status);
  const int chosen = ChoosePort(port);
  StorePort(chosen);
  Open(chosen);
}

bool PortController::AskRetry(int port, int status, int system_error) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                  tr("Error Initializing COM port"), QMessageBox::Retry | QMessageBox::Cancel,
                  window_);
  box.setDefaultButton(QMessageBox::Retry);
  box.setEscapeButton(QMessageBox::Cancel);
  const std::string device = devices_.DeviceFor(port).toStdString();
  box.setInformativeText(QString::fromStdString(qrv500::documents::DescribePortFailure(
      {port, device, status, system_error}, qrv500::documents::ExamineDevice(device))));
  return box.exec() == QMessageBox::Retry;
}

void PortController::Finish(int status) {
  running_ = false;
  emit finished(status);
}

}  // namespace kelvo
