// A day at the bench on a simulated chassis: the first start asks for the port, a new
// 521 is programmed, read back with F2 and saved, and after a restart it opens again
// from the recent-file list. And the chassis's device goes away and comes back.
#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>


#include "docview/child_window.h"
#include "docview/document_manager.h"
#include "docview/document_template.h"
#include "modules/filter/filter_form.h"
#include "modules/strain_gage/strain_gage_form.h"
#include "forms/status_line.h"
#include "dialog_steps.h"
#include "modules/module_table.h"
#include "shell/panel/board_file_actions.h"
#include "shell/panel/chassis_panel.h"
#include "shell/port/port_controller.h"
#include "shell/window/recent_file_list.h"
#include "shell_fixture.h"
#include "chassis_at_fixed_path.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

constexpr int kChassisAddressField = 1004;
constexpr int kBoardNumberField = 1000;
constexpr int kApplyButton = 1002;
constexpr int kChannel0Gain = 1005;
constexpr int kCalibrateChannel0 = 1073;
constexpr int kGain100 = 6;
constexpr int kGain2 = 1;

template <class Form = FilterForm>
Form* ActiveForm(MainWindow& window) {
  ChildWindow* child = window.Documents().ActiveWindow();
  return child ? qobject_cast<Form*>(&child->Form()) : nullptr;
}

FilterForm* ActiveFilterForm(MainWindow& window) { return ActiveForm(window); }

template <class W>
W& ControlOf(ModuleForm& form, int id) {
  return *qobject_cast<W*>(form.Control(id));
}

QString StatusOf(ModuleForm& form) { return form.findChild<StatusLine*>()->text(); }

// Starts a command of the form, and gives what the status line says once it has ended.
QString Outcome(MainWindow& window, ModuleForm& form, const std::function<void()>& start) {
  auto& apply = ControlOf<QPushButton>(form, kApplyButton);
  // The last operation's end reaches the button a moment after the worker goes idle.
  if (!QTest::qWaitFor([&] { return !window.Worker().IsBusy() && apply.isEnabled(); }, 20000)) return {};
  // This command's report, not the one before it still on the line.
  form.findChild<StatusLine*>()->clear();
  start();
  if (!QTest::qWaitFor([&] { return !window.Worker().IsBusy() && !StatusOf(form).isEmpty(); }, 20000))
    return {};
  return StatusOf(form);
}

// The form's Apply, and what the status line says once it has ended.
QString Apply(MainWindow& window, ModuleForm& form) {
  return Outcome(window, form, [&form] { QTest::mouseClick(&ControlOf<QPushButton>(form, kApplyButton), Qt::LeftButton); });
}

enum class PanelCommand { kProgram, kVerify, kRefresh };

// Runs a command of the chassis panel on board 1 of chassis 0 (with file, a 521
// document), and what the panel says once it has ended.
QString Run(MainWindow& window, PanelCommand command, const QString& file) {
  ChassisPanel& panel = window.Chassis();
  QSignalSpy outcome(&panel.FileActions(), &BoardFileActions::outcome);
  QSignalSpy scanned(&panel, &ChassisPanel::scanFinished);
  switch (command) {
    case PanelCommand::kProgram: panel.FileActions().ProgramFile(0, 1, *FindTemplate(521), file); break;
    case PanelCommand::kVerify: panel.FileActions().VerifyFile(0, 1, *FindTemplate(521), file); break;
    case PanelCommand::kRefresh: panel.Action(ChassisPanel::PanelAction::kRefresh).trigger(); break;
  }
  if (!QTest::qWaitFor([&] { return !outcome.isEmpty() || !scanned.isEmpty(); }, 30000)) return {};
  return panel.StatusText();
}

// Runs the start-up's port open and waits for its end.
int StartUp(MainWindow& window) {
  QSignalSpy finished(&window.Port(), &PortController::finished);
  window.StartUp();
  if (!finished.count() && !finished.wait(30000)) return -1000;
  return finished.front().front().toInt();
}

}  // namespace

Q_DECLARE_METATYPE(PanelCommand)

class EndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseTemporarySettings(); }

  void NewProgramReadSaveAndReopenAfterARestart() {
    qrv500::test::SimulatedChassis chassis("0:1=521");
    ShellFixture shell(ShellFixture::Forms::kModels);
    MainWindow& window = shell.Window();

    // First start: no stored port, the user picks COM1. Then File New, the 521 from the
    // "New" dialog's list, and a name for its first save.
    const QString path = shell.FilePath("bench.521");
    ModalScript script({ModalScript::Choose(0),
                        [](QDialog& dialog) {
                          dialog.findChild<QListWidget*>()->setCurrentRow(0);
                          dialog.accept();
                        },
                        ChooseFile(path)});
    QCOMPARE(StartUp(window), 0);
    QCOMPARE(QSettings().value("Comm/Port").toInt(), 0);

    window.Action(Command::kFileNew).trigger();
    FilterForm* form = ActiveFilterForm(window);
    QVERIFY(form);
    QCOMPARE(window.Documents().ActiveDocument()->Template().model_number, 521);

    auto& address = ControlOf<QLineEdit>(*form, kChassisAddressField);
    auto& board = ControlOf<QLineEdit>(*form, kBoardNumberField);
    address.selectAll();
    QTest::keyClicks(&address, "0");
    board.selectAll();
    QTest::keyClicks(&board, "1");
    ControlOf<QComboBox>(*form, kChannel0Gain).setCurrentIndex(kGain100);
    QTest::mouseClick(&ControlOf<QPushButton>(*form, kApplyButton), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(StatusOf(*form), QStringLiteral("MODULE PROGRAMMED SUCCESSFULLY"),
                              20000);

    // F2 reads the module's gain back over a changed list.
    ControlOf<QComboBox>(*form, kChannel0Gain).setCurrentIndex(kGain2);
    window.Action(Command::kGetParameters).trigger();
    QTRY_COMPARE_WITH_TIMEOUT(StatusOf(*form), QStringLiteral("MODULE READ SUCCESSFULLY"), 20000);
    QCOMPARE(ControlOf<QComboBox>(*form, kChannel0Gain).currentIndex(), kGain100);

    window.Action(Command::kFileSave).trigger();
    QVERIFY(QFile::exists(path));
    QCOMPARE(script.Transcript(),
             (QStringList{"Select COM: none", "New: none", "Save As: none"}));

    shell.Restart();
    MainWindow& again = shell.Window();
    QCOMPARE(StartUp(again), 0);
    QCOMPARE(again.RecentFiles().Paths().value(0), QFileInfo(path).canonicalFilePath());
    again.RecentFileActions().front()->trigger();
    FilterForm* reopened = ActiveFilterForm(again);
    QVERIFY(reopened);
    QCOMPARE(ControlOf<QComboBox>(*reopened, kChannel0Gain).currentIndex(), kGain100);
    QCOMPARE(ControlOf<QLineEdit>(*reopened, kBoardNumberField).text(), QStringLiteral("1"));
  }

  void ADeviceThatGoesAndComesBackServesAgainWithoutSelectPort() {
    QTemporaryDir folder;
    const QString device = folder.filePath("ttyUSB0");
    qrv500::test::ChassisAtFixedPath line(device.toStdString(), "0:1=521");
    ShellFixture shell(ShellFixture::Forms::kModels);
    QSettings().setValue("Comm/Port", 0);
    MainWindow& window = shell.Window();
    ModalScript script({[](QDialog& dialog) {
      dialog.findChild<QListWidget*>()->setCurrentRow(0);
      dialog.accept();
    }});
    QCOMPARE(StartUp(window), 0);
    window.Action(Command::kFileNew).trigger();
    FilterForm* form = ActiveFilterForm(window);
    QVERIFY(form);
    auto& board = ControlOf<QLineEdit>(*form, kBoardNumberField);
    board.selectAll();
    QTest::keyClicks(&board, "1");
    QCOMPARE(Apply(window, *form), QStringLiteral("MODULE PROGRAMMED SUCCESSFULLY"));

    line.Stop();
    // The loss in the words the tool uses, alone: the status's "General" would contradict it.
    QCOMPARE(Apply(window, *form), "The device " + device + " has gone.");
    // Each command tries the device again; still missing, it is told as before.
    QCOMPARE(Apply(window, *form), "The device " + device + " has gone.");

    line.Start();
    ControlOf<QComboBox>(*form, kChannel0Gain).setCurrentIndex(kGain100);
    QCOMPARE(Apply(window, *form), QStringLiteral("MODULE PROGRAMMED SUCCESSFULLY"));
    int requests = 0;
    line.Chassis().With([&requests](qrv500::sim::Chassis& c) { requests = c.RequestCount(); });
    QVERIFY(requests > 0);
    // Only the New dialog was shown: no Select COM, no error box.
    QCOMPARE(script.Transcript(), QStringList{"New: none"});
  }

  // A device swapped while idle: an automatic zero that finds it gone is told the loss,
  // not started over on the new chassis, since a calibration may still run on the old
  // module; the next command opens the line and works.
  void AnAutomaticZeroIsNotStartedOverOnASwappedDevice() {
    QTemporaryDir folder;
    const QString device = folder.filePath("ttyUSB0");
    qrv500::test::ChassisAtFixedPath line(device.toStdString(), "0:1=531");
    ShellFixture shell(ShellFixture::Forms::kModels);
    QSettings().setValue("Comm/Port", 0);
    MainWindow& window = shell.Window();
    ModalScript script({[](QDialog& dialog) {
      auto* models = dialog.findChild<QListWidget*>();
      models->setCurrentItem(models->findItems(QStringLiteral("531"), Qt::MatchContains).value(0));
      dialog.accept();
    }});
    QCOMPARE(StartUp(window), 0);
    window.Action(Command::kFileNew).trigger();
    auto* form = ActiveForm<StrainGageForm>(window);
    QVERIFY(form);
    auto& board = ControlOf<QLineEdit>(*form, kBoardNumberField);
    board.selectAll();
    QTest::keyClicks(&board, "1");
    ControlOf<QCheckBox>(*form, kCalibrateChannel0).setChecked(true);
    QCOMPARE(Apply(window, *form), QStringLiteral("MODULE PROGRAMMED SUCCESSFULLY"));

    line.Stop();
    line.Start();
    QCOMPARE(Outcome(window, *form, [form] { form->OnStartAutoZero(); }),
             "The device " + device + " has gone. [Channel 0]");
    int requests = -1;
    line.Chassis().With([&requests](qrv500::sim::Chassis& c) { requests = c.RequestCount(); });
    QCOMPARE(requests, 0);
    QCOMPARE(Apply(window, *form), QStringLiteral("MODULE PROGRAMMED SUCCESSFULLY"));
  }

  // The panel tells a gone device in the form's words, on its first failure and on each
  // command after it that finds the device still missing.
  void ThePanelTellsAGoneDeviceAsTheFormDoes_data() {
    QTest::addColumn<PanelCommand>("command");
    QTest::addColumn<QString>("told");  // %1: the device
    QTest::newRow("Program From File") << PanelCommand::kProgram << "Board 1: The device %1 has gone.";
    QTest::newRow("Verify Against File") << PanelCommand::kVerify << "Board 1: The device %1 has gone.";
    QTest::newRow("Refresh") << PanelCommand::kRefresh << "Scan stopped: The device %1 has gone.";
  }
  void ThePanelTellsAGoneDeviceAsTheFormDoes() {
    QFETCH(PanelCommand, command);
    QFETCH(QString, told);
    QTemporaryDir folder;
    const QString device = folder.filePath("ttyUSB0");
    qrv500::test::ChassisAtFixedPath line(device.toStdString(), "0:1=521");
    ShellFixture shell(ShellFixture::Forms::kModels);
    QSettings().setValue("Comm/Port", 0);
    QSettings().setValue("Chassis/Addresses", QVariantList{0});
    shell.Restart();
    MainWindow& window = shell.Window();
    QCOMPARE(StartUp(window), 0);
    const QString file = shell.WriteDocument("bench.521", 521, 0, 1);
    line.Stop();
    for (int time = 1; time <= 2; ++time) QCOMPARE(Run(window, command, file), told.arg(device));
  }
};

QTEST_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
