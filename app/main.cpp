#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <optional>

#include "chassis/chassis_simulation.h"
#include "chassis/chassis_worker.h"
#include "chassis/port_devices.h"
#include "docview/path_bytes.h"
#include "modules/module_table.h"
#include "shell/instance/instance_lock.h"
#include "shell/instance/instance_place.h"
#include "shell/instance/single_instance.h"
#include "shell/port/port_controller.h"
#include "shell/window/application_identity.h"
#include "shell/window/launch_options.h"
#include "shell/window/main_window.h"

namespace {

constexpr int kUsageError = 2;

void Print(std::FILE* stream, const QString& text) {
  // File names as the system has them, whatever their bytes.
  std::fputs(kelvo::PathBytes(text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n')).constData(),
             stream);
}

bool OnlyPrints(kelvo::LaunchOptions::Action action) {
  return action == kelvo::LaunchOptions::Action::kShowHelp ||
         action == kelvo::LaunchOptions::Action::kShowVersion;
}

// --help and --version need no display: answered before the window system is asked for
// one. Qt's own options (-platform ...) make this first look fail, and the real parse
// below takes them.
kelvo::LaunchOptions::Action FirstLook(int argc, char* argv[]) {
  const QCoreApplication application(argc, argv);
  const kelvo::LaunchOptions options = kelvo::ParseLaunchOptions(QCoreApplication::arguments());
  if (OnlyPrints(options.action)) Print(stdout, options.message);
  return options.action;
}

}  // namespace

int main(int argc, char* argv[]) {
  const kelvo::LaunchOptions::Action first = FirstLook(argc, argv);
  if (OnlyPrints(first)) return 0;
  // A start that runs tries the instance's lock while it connects to the display.
  const std::optional<kelvo::InstancePlace> place = kelvo::FindInstancePlace();
  std::optional<kelvo::InstanceLockAttempt> lock;
  if (first == kelvo::LaunchOptions::Action::kRun && place) lock.emplace(place->lock);
  QApplication application(argc, argv);
  kelvo::SetApplicationIdentity();

  const kelvo::LaunchOptions options = kelvo::ParseLaunchOptions(kelvo::ArgumentsOf(argc, argv));
  switch (options.action) {
    case kelvo::LaunchOptions::Action::kShowHelp:
    case kelvo::LaunchOptions::Action::kShowVersion:
      Print(stdout, options.message);
      return 0;
    case kelvo::LaunchOptions::Action::kFail:
      Print(stderr, options.message);
      return kUsageError;
    case kelvo::LaunchOptions::Action::kRun:
      if (!options.message.isEmpty()) Print(stderr, options.message);
      break;
  }

  kelvo::SingleInstance instance(place);
  const kelvo::SingleInstance::Start start = instance.HandToRunning(options.files, lock ? lock->Take() : nullptr);
  if (!start.message.isEmpty()) Print(stderr, start.message);
  if (const std::optional<int> status = kelvo::SingleInstance::EndingStatus(start)) return *status;

  std::unique_ptr<kelvo::ChassisSimulation> simulation;
  if (options.simulate) {
    QString error;
    simulation = kelvo::ChassisSimulation::Start(options.rack, &error);
    if (!simulation) {
      Print(stderr, error);
      return 1;
    }
  }

  // Outlives the window, whose parts queue their last jobs (the port's close) as they end.
  kelvo::ChassisWorker worker;
  kelvo::MainWindow window(worker, kelvo::DocumentTemplates());
  if (simulation) window.Devices().UseForEveryIndex(simulation->DevicePath());
  instance.SetTaker([&window](const QStringList& files) {
    window.raise();
    window.activateWindow();
    return window.OpenFiles(files);
  });
  // The files of --open go after the port, as a running program's would.
  QObject::connect(&window.Port(), &kelvo::PortController::finished, &window,
                   [&window, files = options.files] { window.OpenFiles(files); },
                   Qt::SingleShotConnection);
  window.show();
  kelvo::SetApplicationIcon();
  // The port opens from the first turn of the event loop, once the window is on its way.
  QMetaObject::invokeMethod(&window, &kelvo::MainWindow::StartUp, Qt::QueuedConnection);
  const int status = QApplication::exec();
  // The program is ending: no files for a window that is going.
  instance.StopListening();
  return status;
}
