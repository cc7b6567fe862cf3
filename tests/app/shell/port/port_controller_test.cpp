/*
 * Drives PortController through StartUp and SelectPort against a simulated chassis, while a
 * ModalScript answers the dialogs as a user would. init builds the chassis, scratch settings,
 * worker and parent window; Controller() adds the port devices and the controller on first use,
 * once a test has set its variables and stored values. A test then waits for the finished signal
 * and checks what its case is about: the status, the transcript of dialogs, the settings.
 * CheckPortOpen goes further and sends a command through the worker to see whether the port really
 * works.
 */
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>

#include "chassis/chassis_worker.h"
#include "modal_script.h"
#include "scratch_settings.h"
#include "qrv500_status.h"
#include "qrv500wcom.h"
#include "qrv540w.h"
#include "shell/port/port_controller.h"
#include "chassis/port_devices.h"
#include "scripted_telnet_server.h"
#include "simulated_chassis.h"
#include "worker_idle.h"

using namespace kelvo;
using kelvo::test::ModalScript;

namespace {

// The simulated chassis answers on COM3; the other three indexes name no device.
constexpr int kLivePort = 2;
constexpr int kNoDeviceStatus = QRV500_STATUS_DEVICE_NOT_PRESENT;
// The status a chassis command gives while no port is open, as opposed to kNoDeviceStatus, which
// the attempt to open reports.
constexpr int kPortNotOpen = QRV500_STATUS_NOT_SUPPORTED;
const QString kMissing = QStringLiteral("Error Initializing COM port");

// Builds the transcript entry expected for the port dialog, for example "Select COM: COM1" when
// COM1 is preselected and "Select COM: none" when no port is.
QString SelectCom(const char* selected) { return QStringLiteral("Select COM: ") + selected; }

}  // namespace

// Lets a list of steps be a column of a test table, so that QFETCH can read it back.
Q_DECLARE_METATYPE(QList<ModalScript::Step>)

class PortControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The loop covers every index, COM3 included, so it has to run before the chassis is built on
    // kLivePort; run later, it would overwrite the live port's variable too.
    for (int index = 0; index < kComPortCount; ++index)
      qputenv(PortDevices::VariableName(index).toLatin1(), "/nonexistent/kelvo-com");
    chassis_ = std::make_unique<qrv500::test::SimulatedChassis>("", qrv500::test::SimulatedChassis::Unpaced(), kLivePort);
    scratch_ = std::make_unique<test::ScratchSettings>();
    settings_ = &scratch_->Get();
    worker_ = std::make_unique<ChassisWorker>();
    window_ = std::make_unique<QWidget>();
    window_->show();
  }

  void cleanup() {
    // The controller holds references to the devices, the worker and the settings, so it goes
    // first, and the devices, which refer to the settings, go next.
    controller_.reset();
    devices_.reset();
    // The library is shut down by a job on the worker, the same way the tests send it commands.
    // Waiting for idle makes sure that job has ended before the worker and then the chassis are
    // destroyed.
    worker_->Run(nullptr, nullptr, {}, [] { return TerminateQRV500Communication(); }, {});
    QVERIFY(test::WaitUntilIdle(*worker_));
    worker_.reset();
    window_.reset();
    chassis_.reset();
    scratch_.reset();
    test::ClearComVariables();
  }

  // Each row is one start: the stored port index, the user's answers in order, the dialogs
  // expected, the final status and the index left in the settings. Indexes count from 0, so 0 is
  // COM1 and kLivePort, 2, is COM3.
  void StartUpFollowsTheStoredPortAndTheUsersAnswers_data() {
    QTest::addColumn<QVariant>("stored");  // invalid: nothing stored
    QTest::addColumn<QList<ModalScript::Step>>("steps");
    QTest::addColumn<QStringList>("transcript");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("stored_after");

    QTest::newRow("stored port opens without asking") << QVariant(kLivePort) << QList<ModalScript::Step>{}
        << QStringList{} << 0 << kLivePort;
    // Choose(-1) presses OK with no port selected. That fails like a missing device, and after
    // Retry the dialog again has nothing preselected.
    QTest::newRow("first run: OK with nothing selected, then Retry and a choice")
        << QVariant() << QList{ModalScript::Choose(-1), ModalScript::Answer(QMessageBox::Retry), ModalScript::Choose(kLivePort)}
        << QStringList{SelectCom("none"), kMissing, SelectCom("none")} << 0 << kLivePort;
    // With no earlier port to fall back on, Esc counts as the choice -1: it is stored, and the
    // attempt to open it brings up the error box.
    QTest::newRow("first run: Esc stores -1 and fails")
        << QVariant() << QList{ModalScript::Escape(), ModalScript::Answer(QMessageBox::Cancel)}
        << QStringList{SelectCom("none"), kMissing} << kNoDeviceStatus << -1;
    QTest::newRow("first run: the close box cancels like Esc")
        << QVariant() << QList{ModalScript::CloseBox(), ModalScript::Answer(QMessageBox::Cancel)}
        << QStringList{SelectCom("none"), kMissing} << kNoDeviceStatus << -1;
    QTest::newRow("first run: a choice that opens")
        << QVariant() << QList{ModalScript::Choose(kLivePort)} << QStringList{SelectCom("none")} << 0 << kLivePort;
    // Index 0 has no device, so the error box comes first. Retry opens the dialog on COM1, and
    // choosing index 2 replaces the stored 0.
    QTest::newRow("Retry preselects the failed port, then another opens")
        << QVariant(0) << QList{ModalScript::Answer(QMessageBox::Retry), ModalScript::Choose(kLivePort)}
        << QStringList{kMissing, SelectCom("COM1")} << 0 << kLivePort;
    // Esc falls back to the stored 0 and tries it again, hence the second error box; unlike on a
    // first run, -1 is not stored.
    QTest::newRow("Retry then Esc keeps the port and asks again")
        << QVariant(0) << QList{ModalScript::Answer(QMessageBox::Retry), ModalScript::Escape(), ModalScript::Answer(QMessageBox::Cancel)}
        << QStringList{kMissing, SelectCom("COM1"), kMissing} << kNoDeviceStatus << 0;
    QTest::newRow("Cancel leaves the port closed") << QVariant(0) << QList{ModalScript::Answer(QMessageBox::Cancel)}
        << QStringList{kMissing} << kNoDeviceStatus << 0;
    QTest::newRow("Esc in the box is Cancel") << QVariant(3) << QList{ModalScript::Escape()}
        << QStringList{kMissing} << kNoDeviceStatus << 3;
  }
  void StartUpFollowsTheStoredPortAndTheUsersAnswers() {
    QFETCH(QVariant, stored);
    QFETCH(QList<ModalScript::Step>, steps);
    QFETCH(QStringList, transcript);
    QFETCH(int, status);
    QFETCH(int, stored_after);
    // An invalid variant leaves the key absent, which is what makes a row a first run.
    if (stored.isValid()) settings_->setValue("Comm/Port", stored);

    // The script has to exist before StartUp, since the dialogs it answers open during the start;
    // the spy likewise has to be connected before the signal can come.
    ModalScript script(steps);
    QSignalSpy finished(&Controller(), &PortController::finished);
    Controller().StartUp();
    // The result may arrive after StartUp returns, so this runs the event loop until the signal is
    // seen or the wait times out.
    QTRY_COMPARE(finished.count(), 1);

    QCOMPARE(script.Transcript(), transcript);
    QCOMPARE(finished.at(0).at(0).toInt(), status);
    QCOMPARE(settings_->value("Comm/Port").toInt(), stored_after);
    CheckPortOpen(status == 0);
  }

  // Each row begins with COM3 already open; the steps answer the dialogs that SelectPort brings
  // up.
  void SelectPortOffersTheStoredPortAndReopensIt_data() {
    QTest::addColumn<QList<ModalScript::Step>>("steps");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("stored_after");
    // Leaving the dialog by Esc still ends in finished with status 0 and a working port.
    QTest::newRow("Esc reopens the stored port") << QList{ModalScript::Escape()} << 0 << kLivePort;
    QTest::newRow("OK keeps the same port") << QList{ModalScript::Choose(kLivePort)} << 0 << kLivePort;
    // The new index is stored even though it fails to open, so 1 replaces 2.
    QTest::newRow("another port that fails, then Cancel")
        << QList{ModalScript::Choose(1), ModalScript::Answer(QMessageBox::Cancel)} << kNoDeviceStatus << 1;
  }
  void SelectPortOffersTheStoredPortAndReopensIt() {
    QFETCH(QList<ModalScript::Step>, steps);
    QFETCH(int, status);
    QFETCH(int, stored_after);
    settings_->setValue("Comm/Port", kLivePort);
    QSignalSpy finished(&Controller(), &PortController::finished);
    Controller().StartUp();
    QTRY_COMPARE(finished.count(), 1);

    // Created after the start has finished, so the transcript holds the dialogs of SelectPort
    // alone.
    ModalScript script(steps);
    Controller().SelectPort();
    QTRY_COMPARE(finished.count(), 2);
    // value(0) gives an empty string if no dialog was shown, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(script.Transcript().value(0), SelectCom("COM3"));
    QVERIFY(script.Done());
    // The spy keeps both signals: entry 0 belongs to StartUp and entry 1 to SelectPort.
    QCOMPARE(finished.at(1).at(0).toInt(), status);
    QCOMPARE(settings_->value("Comm/Port").toInt(), stored_after);
    CheckPortOpen(status == 0);
  }

  void SelectPortAfterACancelledStartOpensTheChosenPort() {
    ModalScript script({ModalScript::Answer(QMessageBox::Cancel)});
    settings_->setValue("Comm/Port", 0);
    QSignalSpy finished(&Controller(), &PortController::finished);
    Controller().StartUp();
    QTRY_COMPARE(finished.count(), 1);
    CheckPortOpen(false);

    // The same script goes on, so its transcript covers both calls: the error box from the start,
    // then the dialog with the failed COM1 preselected.
    script.Append({ModalScript::Choose(kLivePort)});
    Controller().SelectPort();
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(script.Transcript(), (QStringList{kMissing, SelectCom("COM1")}));
    QCOMPARE(finished.at(1).at(0).toInt(), 0);
    CheckPortOpen(true);
  }

  // Goes through a first run in which the user types a device for COM4 and then picks that port.
  // The typed path must be used for this open and also be kept under Comm/COM4.
  void AMappedDeviceIsOpenedAndKept() {
    // COM4 left to the settings: the user names the simulator's pty for it.
    qunsetenv("QRV500_COM4");
    // The pty is the simulator's own, so the chassis that normally answers on COM3 is reached
    // through COM4 here.
    const QString pty = QString::fromStdString(chassis_->DevicePath());
    ModalScript script({[&](QDialog& dialog) {
                          // The box's name counts from 1 while port indexes count from 0: device4
                          // belongs to index 3, whose default is /dev/ttyS3.
                          auto* box = dialog.findChild<QComboBox*>("device4");
                          QVERIFY(box->isEnabled());
                          QCOMPARE(box->currentText(), QStringLiteral("/dev/ttyS3"));
                          box->setFocus();
                          // Selecting the old text first makes the typed path replace /dev/ttyS3
                          // instead of being added to it.
                          box->lineEdit()->selectAll();
                          QTest::keyClicks(box->lineEdit(), pty);
                          // A step is a callable that takes the dialog, so Choose can finish here
                          // what the lambda began.
                          ModalScript::Choose(3)(dialog);
                        }});
    QSignalSpy finished(&Controller(), &PortController::finished);
    Controller().StartUp();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QCOMPARE(settings_->value("Comm/COM4").toString(), pty);
    CheckPortOpen(true);
  }

  // The box says what the tool says at its open, and never breaks a long path inside it.
  void TheErrorBoxNamesTheDeviceAndWhyItDidNotOpen_data() {
    QTest::addColumn<QString>("device");  // empty: the scripted far end's line
    QTest::addColumn<bool>("far_end_elsewhere");  // the far end confirms 300 baud
    QTest::addColumn<QString>("message");         // %1: the device
    QTest::newRow("missing device") << QStringLiteral("/nonexistent/kelvo-com") << false
        << QStringLiteral("Cannot open COM2 (%1): no such device.\nSERIAL COMMUNICATION ERROR: No 8250");
    QTest::newRow("missing device, long path")
        << QStringLiteral("/nonexistent/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0") << false
        << QStringLiteral("Cannot open COM2 (%1): no such device.\nSERIAL COMMUNICATION ERROR: No 8250");
    QTest::newRow("far end set another rate") << QString() << true
        << QStringLiteral("Cannot open COM2 (%1): the far end set its line to 300 baud instead of 9600 baud.\n"
                          "SERIAL COMMUNICATION ERROR: Not Setup");
  }
  void TheErrorBoxNamesTheDeviceAndWhyItDidNotOpen() {
    QFETCH(QString, device);
    QFETCH(bool, far_end_elsewhere);
    QFETCH(QString, message);
    // Declared outside the branch so that the server still lives while StartUp tries to open its
    // line.
    std::unique_ptr<qrv500::test::ScriptedTelnetServer> far_end;
    if (far_end_elsewhere) {
      far_end = std::make_unique<qrv500::test::ScriptedTelnetServer>(
          qrv500::test::Bytes{qrv500::test::kTelnetIac, qrv500::test::kTelnetDo, qrv500::test::kTelnetComPort},
          qrv500::test::LineSettingTrigger(), qrv500::test::LineSettingAnswers({.baud = 300}));
      // The row left the device empty because the line's name is known once the server exists; the
      // expected message is filled in with it further down.
      device = QString::fromStdString(far_end->LineName());
    }
    // Index 1 is COM2, the port that the expected messages name.
    qputenv(PortDevices::VariableName(1).toLatin1(), device.toLocal8Bit());
    settings_->setValue("Comm/Port", 1);
    QString shown;
    QString spoken;
    int room = 0;  // for the device, on the box's row
    int needed = 0;
    QMessageBox::Icon icon{};
    // Everything about the box is read inside the step, while it is on screen and laid out. The
    // values are copied to locals and compared after it has closed.
    ModalScript script({[&](QDialog& dialog) {
      auto& box = static_cast<QMessageBox&>(dialog);
      shown = QTextDocumentFragment::fromHtml(box.informativeText()).toPlainText();
      // The label that shows the informative text is found by its exact markup; the box's other
      // labels are passed over.
      for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text() != box.informativeText()) continue;
        room = label->contentsRect().width();
        needed = label->fontMetrics().horizontalAdvance(device);
        // A screen reader gets the words, not the rows' markup.
        spoken = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
      }
      icon = box.icon();
      QCOMPARE(box.standardButtons(), QMessageBox::Retry | QMessageBox::Cancel);
      // Cancel ends the start, which lets finished arrive.
      box.button(QMessageBox::Cancel)->click();
    }});
    QSignalSpy finished(&Controller(), &PortController::finished);
    Controller().StartUp();
    QTRY_COMPARE(finished.count(), 1);
    // The icon starts as NoIcon, so this also fails if the step never ran.
    QCOMPARE(icon, QMessageBox::Critical);
    // Rows may break at spaces only: the words are the message's, and the device is
    // whole on one row.
    QCOMPARE(shown.split(QLatin1Char('\n')).join(QLatin1Char(' ')),
             message.arg(device).split(QLatin1Char('\n')).join(QLatin1Char(' ')));
    // simplified() turns each run of whitespace into one space, so row breaks do not matter here,
    // while leftover tags would.
    QCOMPARE(spoken.simplified(), message.arg(device).simplified());
    // Both widths start at 0, so without needed > 0 the test would pass when no label was found.
    QVERIFY2(room >= needed && needed > 0, qPrintable(QStringLiteral("%1 < %2").arg(room).arg(needed)));
    QVERIFY2(std::ranges::any_of(shown.split(QLatin1Char('\n')),
                                 [&device](const QString& row) { return row.contains(device); }),
             qPrintable(shown));
  }

 private:
  // Builds the devices and the controller on the first call, so a test has to set its environment
  // variables and stored values before that. The devices are made first because the controller
  // keeps a reference to them.
  PortController& Controller() {
    if (!controller_) {
      devices_ = std::make_unique<PortDevices>(*settings_);
      controller_ = std::make_unique<PortController>(window_.get(), *worker_, *settings_, *devices_);
    }
    return *controller_;
  }

  // An open port reaches the chassis's diagnostics register; a failed one answers -24.
  void CheckPortOpen(bool open) {
    // 1 is neither of the two statuses expected below, so it cannot pass for a result.
    int status = 1;
    bool done = false;
    // The handler writes to locals of this method, which therefore waits for done before it reads
    // them.
    worker_->Run(this, nullptr, {}, [] { return Program540DiagnosticMode(3); }, [&](int s) {
      status = s;
      done = true;
    });
    QTRY_VERIFY(done);
    QCOMPARE(status, open ? 0 : kPortNotOpen);
    if (!open) return;
    std::uint64_t mode = 0;
    // Status 0 alone would not show that the command got through. The simulator's register must
    // hold the 3 that was passed to Program540DiagnosticMode; mode starts at 0 so that a read
    // which did nothing is noticed.
    chassis_->With([&](qrv500::sim::Chassis& c) { mode = c.Multiplexer(0).Register(31); });
    QCOMPARE(mode, std::uint64_t{3});
  }

  std::unique_ptr<qrv500::test::SimulatedChassis> chassis_;
  std::unique_ptr<test::ScratchSettings> scratch_;
  // Points into scratch_, so it is valid from init until scratch_ is reset.
  QSettings* settings_ = nullptr;
  std::unique_ptr<ChassisWorker> worker_;
  std::unique_ptr<QWidget> window_;
  std::unique_ptr<PortDevices> devices_;
  std::unique_ptr<PortController> controller_;
};

QTEST_MAIN(PortControllerTest)
#include "port_controller_test.moc"
