// The line as the chassis worker holds it, on a simulated chassis behind a fixed path or
// a scripted network far end: which failures take the line for gone, when a command
// opens it again, and what it says when that fails.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

#include "chassis_at_fixed_path.h"
#include "chassis/chassis_line.h"
#include "qrv500_status.h"
#include "qrv500wcom.h"
#include "qrv540w.h"
#include "scripted_telnet_server.h"

using namespace kelvo;

namespace {

constexpr int kPort = 0;

// What happens to the line between a first command that succeeds and the one looked at.
enum class Meanwhile {
  kNothing,
  kChassisSilent,
  kDeviceGone,
  kDeviceGoneTwice,
  kDeviceTurnedFile,
  kDeviceBack,
  kDeviceBackAndGoneAgain,
  kDeviceSwapped,
  kClosed
};

int Command() { return Program540DiagnosticMode(0); }

// The link holds a port: a poll reaches one instead of finding none.
bool LinkHoldsAPort() {
  unsigned char answer[100];
  return GetQRV500Communication(answer) != QRV500_STATUS_NOT_SUPPORTED;
}

}  // namespace

Q_DECLARE_METATYPE(Meanwhile)

class ChassisLineTest : public QObject {
  Q_OBJECT

 private slots:
  void CommandAfter_data() {
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("note");  // %1: the device
    QTest::addColumn<int>("opens");     // of the link, each prepared first
    // A line found gone lets go of the device at once: a pulled adapter that comes back
    // gets its old name only once no one holds the old one open.
    QTest::addColumn<bool>("held");
    QTest::newRow("nothing") << Meanwhile::kNothing << 0 << QString() << 1 << true;
    // A chassis that does not answer is no reason to give up the line.
    QTest::newRow("chassis silent") << Meanwhile::kChassisSilent << int(QRV500_STATUS_NO_ANSWER)
                                    << QString() << 1 << true;
    // Found gone, the line is opened once more at once, in vain.
    QTest::newRow("device gone") << Meanwhile::kDeviceGone << int(QRV500_STATUS_GENERAL_ERROR)
                                 << "The device %1 has gone." << 2 << false;
    // Still missing when the next command opens it again: told as the loss was.
    QTest::newRow("device still gone") << Meanwhile::kDeviceGoneTwice
                                       << int(QRV500_STATUS_DEVICE_NOT_PRESENT)
                                       << "The device %1 has gone." << 3 << false;
    // Something else at its path: why that does not open, with its status, on one line.
    QTest::newRow("device turned into a file") << Meanwhile::kDeviceTurnedFile << int(QRV500_STATUS_GENERAL_ERROR)
        << "Cannot open COM1 (%1): not a serial device. SERIAL COMMUNICATION ERROR: General" << 3 << false;
    QTest::newRow("device back") << Meanwhile::kDeviceBack << 0 << QString() << 3 << true;
    // Back, the line is open as before: its next loss is found as the first was.
    QTest::newRow("device back and gone again") << Meanwhile::kDeviceBackAndGoneAgain
                                                << int(QRV500_STATUS_GENERAL_ERROR)
                                                << "The device %1 has gone." << 4 << false;
    // Pulled and put back while the line was idle: the command that finds the old line
    // dead reopens it and succeeds, with nothing to report.
    QTest::newRow("device swapped") << Meanwhile::kDeviceSwapped << 0 << QString() << 2 << true;
    // Closed on purpose (Select Port): no command opens it behind the user's back.
    QTest::newRow("closed") << Meanwhile::kClosed << int(QRV500_STATUS_NOT_SUPPORTED) << QString() << 1
                            << false;
  }
  void CommandAfter() {
    QFETCH(Meanwhile, meanwhile);
    QFETCH(int, status);
    QFETCH(QString, note);
    QFETCH(int, opens);
    QFETCH(bool, held);
    QTemporaryDir folder;
    const std::string device = folder.filePath("ttyUSB0").toStdString();
    qrv500::test::ChassisAtFixedPath chassis(device, "0:1=521", kPort);
    ChassisLine line;
    int prepared = 0;
    QCOMPARE(line.Open(kPort, device, [&prepared] { ++prepared; }).status, 0);
    std::string said = "unset";
    QCOMPARE(line.Run(&Command, said), 0);
    QCOMPARE(said, std::string());

    switch (meanwhile) {
      case Meanwhile::kNothing: break;
      case Meanwhile::kChassisSilent:
        chassis.Chassis().With([](qrv500::sim::Chassis& c) { c.SetFaults({.drop_every = 1}); });
        break;
      case Meanwhile::kDeviceGone: chassis.Stop(); break;
      case Meanwhile::kDeviceGoneTwice:
        chassis.Stop();
        line.Run(&Command, said);
        break;
      case Meanwhile::kDeviceTurnedFile: {
        chassis.Stop();
        line.Run(&Command, said);
        QFile file(QString::fromStdString(device));
        QVERIFY(file.open(QIODevice::WriteOnly));
        break;
      }
      case Meanwhile::kDeviceBack:
        chassis.Stop();
        QCOMPARE(line.Run(&Command, said), int(QRV500_STATUS_GENERAL_ERROR));
        chassis.Start();
        break;
      case Meanwhile::kDeviceBackAndGoneAgain:
        chassis.Stop();
        QCOMPARE(line.Run(&Command, said), int(QRV500_STATUS_GENERAL_ERROR));
        chassis.Start();
        QCOMPARE(line.Run(&Command, said), 0);
        chassis.Stop();
        break;
      case Meanwhile::kDeviceSwapped:
        chassis.Stop();
        chassis.Start();
        break;
      case Meanwhile::kClosed: line.Close(); break;
    }
    QCOMPARE(line.Run(&Command, said), status);
    QCOMPARE(QString::fromStdString(said), note.arg(QString::fromStdString(device)));
    QCOMPARE(prepared, opens);
    QCOMPARE(LinkHoldsAPort(), held);
    if (status == 0) {
      // A line that works is used as it is, not opened again.
      QCOMPARE(line.Run(&Command, said), 0);
      QCOMPARE(prepared, opens);
    }
    line.Close();
  }

  // A command that must not start over, on a device swapped while idle, is told the
  // loss; the next command opens the line and works.
  void CommandNotToRepeatAfterASwap() {
    QTemporaryDir folder;
    const std::string device = folder.filePath("ttyUSB0").toStdString();
    qrv500::test::ChassisAtFixedPath chassis(device, "0:1=521", kPort);
    ChassisLine line;
    int prepared = 0;
    QCOMPARE(line.Open(kPort, device, [&prepared] { ++prepared; }).status, 0);
    std::string said;
    QCOMPARE(line.Run(&Command, said), 0);
    chassis.Stop();
    chassis.Start();
    int runs = 0;
    const auto counted = [&runs] { ++runs; return Command(); };
    QCOMPARE(line.Run(counted, said, ChassisLine::IfGone::kTell), int(QRV500_STATUS_GENERAL_ERROR));
    QCOMPARE(runs, 1);
    QCOMPARE(QString::fromStdString(said), QStringLiteral("The device %1 has gone.").arg(QString::fromStdString(device)));
    QCOMPARE(prepared, 1);
    QCOMPARE(line.Run(counted, said), 0);
    QCOMPARE(runs, 2);
    QCOMPARE(prepared, 2);
    line.Close();
  }

  // A network line whose far end went, and came back with its serial line set otherwise:
  // the reopen's message names what the far end set, as an open's does.
  void AReopenNamesWhatTheFarEndSet() {
    using qrv500::test::ScriptedTelnetServer;
    const auto far_end = [](const qrv500::test::FarLine& confirmed) {
      return std::make_unique<ScriptedTelnetServer>(
          qrv500::test::Bytes{qrv500::test::kTelnetIac, qrv500::test::kTelnetDo, qrv500::test::kTelnetComPort},
          qrv500::test::LineSettingTrigger(), qrv500::test::LineSettingAnswers(confirmed));
    };
    auto first = far_end({});
    const std::string name = first->LineName();
    // Each open goes to the far end that listens then; the line keeps its first name.
    std::string listening = name;
    ChassisLine line;
    QCOMPARE(line.Open(kPort, name, [&listening] { SetQRV500PortDevice(kPort, listening.c_str()); }).status, 0);

    auto second = far_end({.baud = 300});
    listening = second->LineName();
    first.reset();
    std::string said;
    QVERIFY(line.Run(&Command, said) != 0);
    QCOMPARE(QString::fromStdString(said), QString::fromStdString("The far end of " + name + " closed the connection."));

    auto third = far_end({.baud = 300});
    listening = third->LineName();
    QCOMPARE(line.Run(&Command, said), int(QRV500_STATUS_NOT_SETUP));
    QCOMPARE(QString::fromStdString(said),
             QString::fromStdString("Cannot open COM1 (" + name +
                                    "): the far end set its line to 300 baud instead of 9600 baud. "
                                    "SERIAL COMMUNICATION ERROR: Not Setup"));
    line.Close();
    SetQRV500PortDevice(kPort, nullptr);
  }
};

QTEST_MAIN(ChassisLineTest)
#include "chassis_line_test.moc"
