/*
 * Runs the simulator as a child process and drives the real link against it. The first test sends
 * every port index to the simulator's device, opens each in turn and then checks that the process
 * ends with its owner. The second checks that a refused rack yields an error and no simulation.
 */
#include <QFile>
#include <QTest>

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "qrv500wcom.h"
#include "qrv540w.h"
#include "scratch_settings.h"
#include "chassis/chassis_simulation.h"
#include "chassis/port_devices.h"

using namespace kelvo;

namespace {

// The processes this one has started and not yet reaped.
QList<pid_t> Children() {
  // The main thread's task id equals the process id, so this lists the children which that thread
  // started.
  QFile file(QStringLiteral("/proc/self/task/%1/children").arg(::getpid()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QList<pid_t> children;
  for (const QByteArray& pid : file.readAll().split(' '))
    if (!pid.trimmed().isEmpty()) children << pid.trimmed().toInt();
  return children;
}

}  // namespace

class ChassisSimulationTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { test::ClearComVariables(); }

  void EveryPortOpensTheSimulatorWhichEndsWithIt() {
    // Taken first, so that only the process added by Start is counted below.
    const QList<pid_t> before = Children();
    QString error;
    auto simulation = ChassisSimulation::Start("0:0=521,0:1=531", &error);
    QVERIFY2(simulation != nullptr, qPrintable(error));
    QList<pid_t> started = Children();
    for (pid_t pid : before) started.removeAll(pid);
    QCOMPARE(started.size(), 1);
    test::ScratchSettings settings;
    // A mapping of its own for COM2 shows that UseForEveryIndex overrides it.
    settings.Get().setValue("Comm/COM2", "/dev/ttyUSB7");
    PortDevices devices(settings.Get());
    devices.UseForEveryIndex(simulation->DevicePath());
    for (int index = 0; index < kComPortCount; ++index)
      QCOMPARE(devices.DeviceFor(index), simulation->DevicePath());
    PortDevices::Apply(devices.Assignments());

    for (int index = 0; index < kComPortCount; ++index) {
      QCOMPARE(InitializeQRV500Communication(index), 0);
      QCOMPARE(Program540DiagnosticMode(index + 1), 0);
      // The indexes share one device, so each open is ended before the next.
      QCOMPARE(TerminateQRV500Communication(), 0);
    }

    const pid_t simulator = started.front();
    simulation.reset();
    QVERIFY(!Children().contains(simulator));
    // Signal 0 only tests for existence. A zombie would still accept it, so ESRCH shows that the
    // simulator was reaped too.
    QCOMPARE(::kill(simulator, 0), -1);
    QCOMPARE(errno, ESRCH);
    QVERIFY(!qEnvironmentVariableIsSet("QRV500_COM1"));
  }

  void ARackTheSimulatorRefusesIsReported() {
    QString error;
    // The entry is well formed, and 999 is just within ParseNumber's limit; it is the model that
    // does not exist.
    QVERIFY(ChassisSimulation::Start("0:0=999", &error) == nullptr);
    QVERIFY(!error.isEmpty());
    QVERIFY(!qEnvironmentVariableIsSet("QRV500_COM1"));
  }
};

QTEST_MAIN(ChassisSimulationTest)
#include "chassis_simulation_test.moc"
