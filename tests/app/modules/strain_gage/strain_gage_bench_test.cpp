// A strain gage module at the bench in the whole program: created with File New,
// programmed, auto-zeroed with the chassis commands held off, read back with F2, Same
// Gain with F3, saved, and opened again from the recent-file list after a restart.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "auto_zero_gate.h"
#include "dialog_steps.h"
#include "docview/child_window.h"
#include "docview/document_manager.h"
#include "docview/document_owner.h"
#include "modules/module_table.h"
#include "forms/status_line.h"
#include "modules/strain_gage/strain_gage_form.h"
#include "shell/port/port_controller.h"
#include "shell/window/recent_file_list.h"
#include "shell_fixture.h"
#include "simulated_chassis.h"
#include "straingage/strain_gage_document.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Ends the run through qFatal when no strain gage form is active, so callers can use the reference
// without a check. It goes through the active child window, so it has to be called after the
// document is open, and again after a restart.
StrainGageForm& ActiveForm(MainWindow& window) {
  ChildWindow* child = window.Documents().ActiveWindow();
  auto* form = child ? qobject_cast<StrainGageForm*>(&child->Form()) : nullptr;
  if (!form) qFatal("no strain gage form is active");
  return *form;
}

// Looks a control up by its object name. A missing name or a widget of another class ends the run
// here, rather than as a null dereference in the caller.
template <class Widget = QWidget>
Widget& Control(QWidget& form, const QString& name) {
  auto* widget = form.findChild<Widget*>(name);
  if (!widget) qFatal("no control %s", qPrintable(name));
  return *widget;
}

// The lookup is not checked for null, so the form passed in must hold a status line.
QString Status(QWidget& form) { return form.findChild<StatusLine*>()->text(); }

// The text must match in full. qWaitFor keeps the event loop running meanwhile, which lets queued
// results reach the form.
bool WaitForStatus(QWidget& form, const QString& text) {
  return QTest::qWaitFor([&] { return Status(form) == text; }, 20000);
}

// The spy is set up before the start because the signal may come during StartUp() itself. In that
// case wait() would look for a second emission and time out, hence the count is tested first. A
// time-out gives -1000, which cannot pass for the 0 the test expects.
int StartUp(MainWindow& window) {
  QSignalSpy finished(&window.Port(), &PortController::finished);
  window.StartUp();
  if (!finished.count() && !finished.wait(30000)) return -1000;
  return finished.front().front().toInt();
}

// Selecting everything first makes the keys replace the old text instead of adding to it.
void Type(QLineEdit& field, const QString& text) {
  field.selectAll();
  QTest::keyClicks(&field, text);
}

// Home goes to the first entry, so the entry number is the count of Down keys: 7 reaches "200" in
// the gain list.
void Pick(QComboBox& list, int entry) {
  QTest::keyClick(&list, Qt::Key_Home);
  for (int i = 0; i < entry; ++i) QTest::keyClick(&list, Qt::Key_Down);
}

// The New dialog: the row of the model's File New name.
ModalScript::Step ChooseModel(int model) {
  // The step runs later, when the dialog is up, so it holds the model by value.
  return [model](QDialog& dialog) {
    auto* list = dialog.findChild<QListWidget*>();
    const QString name = FindTemplate(model)->FileNewName();
    list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
    dialog.accept();
  };
}

QAction& SameGain(MainWindow& window) {
  for (QAction* action : window.SameMenu().actions())
    if (action->text().startsWith(QLatin1String("Gain"))) return *action;
  qFatal("no Same Gain command");
}

}  // namespace

class StrainGageBenchTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseTemporarySettings(); }

  // Each typed cut-off lies outside its model's range, so Apply has to replace it. The rows cover
  // the upper end of the 531 and 534 and the lower end of the 532 and 533.
  void EveryModelThroughTheProgram_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("typed_cutoff");
    QTest::addColumn<QString>("bounded_cutoff");
    QTest::newRow("531") << 531 << "2000"
                         << "1275.00";
    QTest::newRow("532") << 532 << "3"
                         << "5.00";
    QTest::newRow("533") << 533 << "100"
                         << "185.00";
    QTest::newRow("534") << 534 << "50000"
                         << "47220.00";
  }
  void EveryModelThroughTheProgram() {
    QFETCH(int, model);
    QFETCH(QString, typed_cutoff);
    QFETCH(QString, bounded_cutoff);
    // Puts the model in chassis 0 at board 2, which is why "2" is typed as the board number below.
    qrv500::test::SimulatedChassis chassis(QStringLiteral("0:2=%1").arg(model).toStdString());
    ShellFixture shell(ShellFixture::Forms::kModels);
    MainWindow& window = shell.Window();
    const QString path = shell.FilePath(QStringLiteral("bench.%1").arg(model));
    // The steps are used in this order: the port choice at start-up, the New dialog, then the Save
    // As dialog.
    ModalScript script({ModalScript::Choose(0), ChooseModel(model), ChooseFile(path)});
    QCOMPARE(StartUp(window), 0);

    window.Action(Command::kFileNew).trigger();
    StrainGageForm& form = ActiveForm(window);
    // windowTitle() returns the text with Qt's [*] placeholder for the modified mark still in it.
    QCOMPARE(window.Documents().ActiveWindow()->windowTitle(),
             QStringLiteral("QRV-%1 Multi-channel Strain Gage Controller[*]").arg(model));
    Type(Control<QLineEdit>(form, "Board Number"), "2");
    Type(Control<QLineEdit>(form, "Channel 1 Filter Fc"), typed_cutoff);
    QTest::mouseClick(&Control<QCheckBox>(form, "Calibrate Channel 1"), Qt::LeftButton);
    QTest::mouseClick(&Control<QCheckBox>(form, "Calibrate Channel 3"), Qt::LeftButton);
    QTest::mouseClick(&Control<QPushButton>(form, "Apply"), Qt::LeftButton);
    QVERIFY(WaitForStatus(form, "MODULE PROGRAMMED SUCCESSFULLY"));
    QCOMPARE(Control<QLineEdit>(form, "Channel 1 Filter Fc").text(), bounded_cutoff);

    // While a channel calibrates the form and the chassis commands wait.
    PollGate gate;
    // The gate's timing has to be in the document before Start is clicked. The loop below then
    // opens the gate once for each checked channel, after looking at what is locked.
    window.Documents()
        .ActiveDocument()
        ->DocumentAs<qrv500::documents::StrainGageDocument>()
        .SetAutoZeroTiming(gate.Timing());
    QTest::mouseClick(&Control<QPushButton>(form, "Start"), Qt::LeftButton);
    for (const int channel : {1, 3}) {
      QVERIFY(WaitForStatus(
          form, QStringLiteral("Automatic Zero Calibration Channel %1 in progress").arg(channel)));
      QVERIFY(!form.isEnabled());
      QVERIFY(!window.Action(Command::kGetParameters).isEnabled());
      QVERIFY(!window.Action(Command::kSelectPort).isEnabled());
      gate.Open();
    }
    QVERIFY(WaitForStatus(form, "Automatic Zero Calibration Complete"));
    // The commands may come back a moment after the final status shows, so this check is retried.
    QTRY_VERIFY(window.Action(Command::kGetParameters).isEnabled());
    QVERIFY(form.isEnabled());

    // F2 brings back what Apply sent; F3 copies channel 0's gain without sending it.
    Pick(Control<QComboBox>(form, "Channel 0 Gain"), 7);
    window.Action(Command::kGetParameters).trigger();
    QVERIFY(WaitForStatus(form, "MODULE READ SUCCESSFULLY"));
    QCOMPARE(Control<QComboBox>(form, "Channel 0 Gain").currentText(), "1");
    Pick(Control<QComboBox>(form, "Channel 0 Gain"), 7);
    SameGain(window).trigger();
    QCOMPARE(Control<QComboBox>(form, "Channel 3 Gain").currentText(), "200");

    // The module reports a cut-off code to 4 steps: what the read brought back is saved.
    const QString read_cutoff = Control<QLineEdit>(form, "Channel 1 Filter Fc").text();
    // The new document has no file yet, so saving goes through the Save As step of the script.
    window.Action(Command::kFileSave).trigger();
    QVERIFY(QFile::exists(path));
    QCOMPARE(script.Transcript(), (QStringList{"Select COM: none", "New: none", "Save As: none"}));

    shell.Restart();
    // Window and form are fetched again here, because the earlier references belong to the window
    // from before the restart.
    MainWindow& again = shell.Window();
    QCOMPARE(StartUp(again), 0);
    again.RecentFileActions().front()->trigger();
    StrainGageForm& reopened = ActiveForm(again);
    QCOMPARE(Control<QLineEdit>(reopened, "Board Number").text(), "2");
    QCOMPARE(Control<QLineEdit>(reopened, "Channel 1 Filter Fc").text(), read_cutoff);
    // Gain 200 was picked and copied after the last Apply and not sent, so these values come from
    // the saved file.
    for (int c = 0; c < 4; ++c)
      QCOMPARE(Control<QComboBox>(reopened, QStringLiteral("Channel %1 Gain").arg(c)).currentText(),
               "200");
    QVERIFY(!Control<QCheckBox>(reopened, "Calibrate Channel 0").isChecked());
    QVERIFY(Control<QCheckBox>(reopened, "Calibrate Channel 1").isChecked());
    QVERIFY(Control<QCheckBox>(reopened, "Calibrate Channel 3").isChecked());
  }
};

QTEST_MAIN(StrainGageBenchTest)
#include "strain_gage_bench_test.moc"
