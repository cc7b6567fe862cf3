/*
 * Runs the opening and closing of the port as a chain of worker jobs and modal dialogs. Open
 * queues a job, its completion calls Opened, and a failure there asks the user and may lead back
 * to ChoosePort and Open, until a port opens or the user cancels. Finish ends the chain and emits
 * the status. running_ stays set from the chain's start to Finish, so StartUp and SelectPort
 * ignore calls made in between.
 */
#include "shell/port/port_controller.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <memory>

#include "chassis/chassis_worker.h"
#include "port/port_messages.h"
#include "port/window_settings.h"
#include "shell/port/select_com_dialog.h"
#include "shell/port/unbroken_words.h"

namespace kelvo {

namespace {

const QString kPortKey = QStringLiteral("%1/%2").arg(QLatin1String(qrv500::documents::kCommSection),
                                                     QLatin1String(qrv500::documents::kCommPortKey));
// Also what ChoosePort returns when no button is selected; once stored, it reads like a missing
// key, so the next StartUp asks again.
constexpr int kNoPort = -1;
// The width of the failure box's lines, in average characters; a longer path widens it.
constexpr int kLineCharacters = 60;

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
  // The dialog waits for the close to complete. Leaving it with Esc returns the stored port, which
  // is then opened again, so the command does not end with the port left closed by choice.
  worker_.RunOnPort(this, tr("Closing the port"), [](ChassisLine& line) { return line.Close(); },
                    [this](int) {
                      const int port = ChoosePort(StoredPort());
                      StorePort(port);
                      Open(port);
                    });
}

// With no context object and no completion, nothing calls back into this object, which may be gone
// by the time the queued close runs.
PortController::~PortController() {
  worker_.RunOnPort(nullptr, tr("Closing the port"),
                    [](ChassisLine& line) { return line.Close(); }, {});
}

void PortController::Open(int port) {
  // The job returns just the status; this shared record brings the system error and the far end's
  // report to the completion as well, and lives as long as either lambda holds it. The device and
  // the assignments are captured before the job is queued, so that it does not read devices_ while
  // it runs on the worker.
  auto opened = std::make_shared<ChassisLine::Opened>();
  worker_.RunOnPort(this, tr("Opening %1").arg(PortDevices::ComName(port)),
                    [port, opened, device = devices_.DeviceFor(port).toStdString(),
                     assignments = devices_.Assignments()](ChassisLine& line) {
                      *opened = line.Open(port, device, [assignments] { PortDevices::Apply(assignments); });
                      return opened->status;
                    },
                    [this, port, opened](int) { Opened(port, *opened); });
}

void PortController::Opened(int port, const ChassisLine::Opened& opened) {
  if (opened.status == 0) return Finish(opened.status);
  if (!AskRetry(port, opened)) return Finish(opened.status);
  const int chosen = ChoosePort(port);
  StorePort(chosen);
  Open(chosen);
}

bool PortController::AskRetry(int port, const ChassisLine::Opened& opened) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                  tr("Error Initializing COM port"), QMessageBox::Retry | QMessageBox::Cancel,
                  window_);
  box.setDefaultButton(QMessageBox::Retry);
  box.setEscapeButton(QMessageBox::Cancel);
  const std::string device = devices_.DeviceFor(port).toStdString();
  const QString failure = QString::fromStdString(qrv500::documents::DescribePortFailure(
      {port, device, opened.status, opened.system_error, opened.far_end_report},
      qrv500::documents::ExamineDevice(device)));
  const QFontMetrics metrics = box.fontMetrics();
  box.setInformativeText(UnbrokenWords(failure, metrics, kLineCharacters * metrics.averageCharWidth()));
  return box.exec() == QMessageBox::Retry;
}

void PortController::Finish(int status) {
  running_ = false;
  emit finished(status);
}

}  // namespace kelvo
