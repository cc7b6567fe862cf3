/*
 * Runs the main window while a chassis operation occupies its worker, and checks what the user can
 * still do and what happens to closes, ports and documents in the meantime. Two means keep the
 * worker busy: a held operation that lasts until the test releases it, and an Apply on a simulated
 * module that answers late. The first suits checks of enabled and disabled controls, the second
 * checks of what the job sends and of what follows its end. Results come back through the event
 * loop, so the tests poll or wait on a signal before they compare.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

#include "dialog_steps.h"
#include "form_of.h"
#include "docview/child_window.h"
#include "docview/document_manager.h"
#include "modules/module_table.h"
#include "document_types.h"
#include "filter/filter_document.h"
#include "forms/form_control_ids.h"
#include "forms/status_line.h"
#include "held_operation.h"
#include "qrv500wcom.h"
#include "shell/port/port_controller.h"
#include "shell_fixture.h"
#include "simulated_chassis.h"
#include "worker_idle.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace std::chrono_literals;

namespace {

// Tests wait for this text on a form as the sign that its Apply has run to the end.
const QString kProgrammed = QStringLiteral("MODULE PROGRAMMED SUCCESSFULLY");

// The form must have a StatusLine among its children, because the pointer found is dereferenced at
// once.
QString StatusOf(const ModuleForm& form) { return form.findChild<StatusLine*>()->text(); }

// Compares the raw button text, in which Qt keeps any mnemonic ampersand. A form without such a
// button gives nullptr, which CommandStates uses to skip it; callers that dereference the result
// need a form known to have the button.
QPushButton* ButtonOf(const ModuleForm& form, const QString& text) {
  for (QPushButton* button : form.findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

// The id must belong to a combo box: the cast gives null for any other control and the result is
// dereferenced.
QComboBox& GainList(const ChildWindow& window, int id) {
  return *qobject_cast<QComboBox*>(FormOf(window).Control(id));
}

// A main window on a simulated 521 at 0:1 whose answers come late, its port open.
class SlowChassisShell {
 public:
  // Has to be long enough that the statements after an Apply click still find the worker busy; the
  // tests assert this right after the click.
  static constexpr auto kLatency = 150ms;

  SlowChassisShell() : chassis_("0:1=521", Slow()), shell_(ShellFixture::Forms::kModels) {}

  // false when the port did not open.
  bool Open() {
    // Written before StartUp, so the setting is in place when the window starts its port.
    QSettings().setValue("Comm/Port", 0);
    // The spy exists before StartUp, so a finish emitted during that call is recorded.
    // QSignalSpy::wait sees only signals emitted after it is called, which is why count() is
    // looked at first. The signal's first argument is the status, 0 for an opened port.
    QSignalSpy finished(&Window().Port(), &PortController::finished);
    Window().StartUp();
    return (finished.count() || finished.wait(30000)) && finished.front().front().toInt() == 0;
  }
  MainWindow& Window() { return shell_.Window(); }
  ShellFixture& Shell() { return shell_; }

  // A new 521 document addressed to the simulated module.
  DocumentOwner& New521() {
    DocumentOwner& owner = *Window().Documents().NewDocument(*FindTemplate(521));
    owner.Document().SetModuleAddress(0, 1);
    // The window's form was made before the address was set, so it is filled again to show 0:1
    // instead of what it read at creation.
    FormOf(*Window().Documents().ActiveWindow()).FillForm();
    return owner;
  }
  // Returns while the job is still running on the worker; a caller that needs the result waits for
  // the form's status text.
  static void Apply(ModuleForm& form) {
    QTest::mouseClick(ButtonOf(form, QStringLiteral("Apply")), Qt::LeftButton);
  }

  // Static, so that a test which builds its own chassis without a shell gets the same late
  // answers.
  static qrv500::sim::Options Slow() {
    qrv500::sim::Options options = qrv500::test::SimulatedChassis::Unpaced();
    options.latency = kLatency;
    return options;
  }

 private:
  // Declared before shell_, so it is built first and destroyed last: the simulated module is there
  // for as long as the main window and its worker exist.
  qrv500::test::SimulatedChassis chassis_;
  ShellFixture shell_;
};

// Which commands may run, by window, while another document's operation runs.
struct CommandState {
  const char* command;  // a main window command, a form's button or "Same" for each
  bool busy_window;     // in a window of the busy document
  bool other_window;    // in a window of another document
};

// Each name must equal a name in kMainCommands, a button's text or "Same", since it is the key
// under which CommandStates files the result. Close stays enabled even for the busy document,
// because a close asked for then is remembered instead of being blocked.
constexpr CommandState kWhileBusy[] = {
    {"Get Parameters", false, false},
    {"Select Port", false, false},
    {"Production Diagnostics", false, false},
    {"Save", false, true},
    {"Save As", false, true},
    {"Print", false, true},
    {"New Window", false, true},
    {"Close", true, true},
    {"OK", false, false},
    {"Apply", false, false},
    {"Cancel", false, true},
    {"Start", false, false},
    {"Automatic Zero Reset Calibration", false, false},
    {"Same", false, true},
};

struct MainCommand {
  Command command;
  const char* name;
};

// The names are the link to kWhileBusy: a command listed here under another spelling would be
// collected but never compared with its row.
constexpr MainCommand kMainCommands[] = {
    {Command::kGetParameters, "Get Parameters"},
    {Command::kSelectPort, "Select Port"},
    {Command::kProductionDiagnostics, "Production Diagnostics"},
    {Command::kFileSave, "Save"},
    {Command::kFileSaveAs, "Save As"},
    {Command::kFilePrint, "Print"},
    {Command::kWindowNew, "New Window"},
    {Command::kFileClose, "Close"},
};

// Whether each command of kWhileBusy takes clicks with window active; a form's button
// that the window's form lacks is left out.
QHash<QString, QList<bool>> CommandStates(MainWindow& main, ChildWindow& window) {
  // The window is activated first because the main window's commands follow the active document:
  // Save, for one, is expected to differ between a busy and an idle one.
  main.MdiArea().setActiveSubWindow(&window);
  QHash<QString, QList<bool>> states;
  // States are appended, not assigned, so a name shared by a main command and a form button keeps
  // both values and both get checked.
  for (const MainCommand& entry : kMainCommands)
    states[entry.name] << main.Action(entry.command).isEnabled();
  for (const CommandState& row : kWhileBusy)
    if (QPushButton* button = ButtonOf(FormOf(window), row.command))
      states[row.command] << button->isEnabled();
  // One value for each entry of the menu. With an empty menu the key is not created at all, which
  // the caller's contains() check would report.
  for (QAction* action : main.SameMenu().actions()) states["Same"] << action->isEnabled();
  return states;
}

// The order matters: the close test takes everything from kProgram on as a close of the whole
// program. A new way to close a single document belongs before kProgram.
enum class CloseBy {
  kDocument,
  kDocumentTwice,
  kWindowCloseBox,
  kProgram,
  kProgramTwice,
  kExitThenCloseBox,
};

}  // namespace

// Lets the enum travel through the test data's QVariant columns. The macro specialises a Qt
// template, so it stands at global scope, after the unnamed namespace has ended.
Q_DECLARE_METATYPE(CloseBy)

class BusyDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this once before the first test, so it precedes the port number that
  // SlowChassisShell::Open writes to QSettings.
  void initTestCase() { UseTemporarySettings(); }

  void TheWindowKeepsWorkingWhileAnOperationRuns() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    DocumentOwner* busy = window.Documents().NewDocument(*FindTemplate(521));
    ChildWindow* busy_window = window.Documents().ActiveWindow();
    DocumentOwner* other = window.Documents().NewDocument(*FindTemplate(521));
    ChildWindow* other_window = window.Documents().ActiveWindow();

    HeldOperation operation;
    QVERIFY(operation.Start(window.Worker(), busy));

    // Timers still fire: the event loop runs.
    int ticks = 0;
    // Declared after ticks, which its handler captures by reference, so the timer is destroyed
    // before the counter.
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    QTRY_VERIFY(ticks >= 3);
    QTRY_COMPARE(window.MessageText(), QStringLiteral("Programming the module"));
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QVERIFY(!busy_window->Form().isEnabled());
    QVERIFY(other_window->Form().isEnabled());

    // The end of the operation arrives through the event loop, so the form and the message are
    // polled. The cursor is then checked without waiting, which requires it to be restored no
    // later than the message.
    operation.Release();
    QTRY_VERIFY(busy_window->Form().isEnabled());
    QTRY_COMPARE(window.MessageText(), QStringLiteral("For Help, press F1"));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(window.Documents().Documents(), (QList<DocumentOwner*>{busy, other}));
  }

  // Every chassis command of every window waits for the operation; what works on the
  // document alone waits only in the busy document's windows.
  void ChassisCommandsWaitInEveryWindow() {
    // The model forms are needed here for their OK, Apply and Cancel buttons. A second 531 beside
    // the busy one shows that blocking goes by document, not by model.
    ShellFixture shell(ShellFixture::Forms::kModels);
    MainWindow& window = shell.Window();
    DocumentManager& documents = window.Documents();
    DocumentOwner* busy = documents.NewDocument(*FindTemplate(531));
    ChildWindow* busy_window = documents.ActiveWindow();
    documents.NewDocument(*FindTemplate(531));
    ChildWindow* other_strain_gage = documents.ActiveWindow();
    documents.NewDocument(*FindTemplate(521));
    ChildWindow* other_filter = documents.ActiveWindow();

    HeldOperation operation;
    QVERIFY(operation.Start(window.Worker(), busy));
    struct Place {
      const char* name;
      ChildWindow* window;
      bool busy;
    };
    const Place places[] = {{"busy 531", busy_window, true},
                            {"other 531", other_strain_gage, false},
                            {"other 521", other_filter, false}};
    for (const Place& place : places) {
      const auto states = CommandStates(window, *place.window);
      for (const CommandState& row : kWhileBusy) {
        // Save, for example, is {false, true}: in "busy 531" the first column applies and it must
        // be disabled, in "other 521" the second applies and it must be enabled.
        const bool expected = place.busy ? row.busy_window : row.other_window;
        for (const bool enabled : states.value(row.command)) {
          const QByteArray where = QByteArray(place.name) + ": " + row.command;
          QVERIFY2(enabled == expected, where.constData());
        }
      }
      // states.value() gives an empty list for a missing name, and the loop above would then
      // compare nothing. These names must therefore be present in each place.
      for (const char* command : {"OK", "Apply", "Cancel", "Same"})
        QVERIFY2(states.contains(command), command);
    }
    // Asked of the 531 form alone, since the check for each place does not require a Start button.
    QVERIFY(CommandStates(window, *busy_window).contains("Start"));

    operation.Release();
    // Commands come back when the worker is idle again, so their states are collected only after
    // that.
    QTRY_VERIFY(!window.Worker().IsBusy());
    for (const Place& place : places) {
      const auto states = CommandStates(window, *place.window);
      for (auto state = states.begin(); state != states.end(); ++state) {
        const QByteArray where = QByteArray(place.name) + ": " + state.key().toUtf8();
        QVERIFY2(!state.value().contains(false), where.constData());
      }
    }
  }

  void AFormMadeWhileItsDocumentIsBusyStartsDisabled_data() {
    QTest::addColumn<int>("model");
    QTest::newRow("filter") << 521;
    QTest::newRow("strain gage") << 531;
  }
  void AFormMadeWhileItsDocumentIsBusyStartsDisabled() {
    QFETCH(int, model);
    ShellFixture shell(ShellFixture::Forms::kModels);
    DocumentManager& documents = shell.Window().Documents();
    DocumentOwner* busy = documents.NewDocument(*FindTemplate(model));
    HeldOperation operation;
    QVERIFY(operation.Start(shell.Worker(), busy));
    // This window comes into being after the operation has begun, so its form cannot rely on a
    // notice of the start; it has to take the busy state at creation and still hear of the end.
    ChildWindow* second = documents.NewWindow(*busy);
    QVERIFY(second);
    QVERIFY(!second->Form().isEnabled());
    operation.Release();
    QTRY_VERIFY(second->Form().isEnabled());
    // An enabled form does not prove an enabled button, as a child can be disabled on its own.
    QVERIFY(ButtonOf(FormOf(*second), QStringLiteral("Apply"))->isEnabled());
  }

  // A close while the operation runs is refused and remembered; once the operation has
  // ended, the user is asked about the document once and the close is carried out.
  void ACloseDuringAnOperationIsCarriedOutAtItsEnd_data() {
    QTest::addColumn<CloseBy>("close_by");
    QTest::newRow("the document") << CloseBy::kDocument;
    QTest::newRow("the document twice") << CloseBy::kDocumentTwice;
    QTest::newRow("the document's close box") << CloseBy::kWindowCloseBox;
    QTest::newRow("the program") << CloseBy::kProgram;
    QTest::newRow("the program's close box twice") << CloseBy::kProgramTwice;
    QTest::newRow("File Exit, then the close box") << CloseBy::kExitThenCloseBox;
  }
  void ACloseDuringAnOperationIsCarriedOutAtItsEnd() {
    QFETCH(CloseBy, close_by);
    SlowChassisShell bench;
    QVERIFY(bench.Open());
    MainWindow& window = bench.Window();
    // Modified too, and idle: asked about as well when the program closes.
    DocumentOwner& other = *window.Documents().NewDocument(*FindTemplate(531));
    other.SetModified(true);
    DocumentOwner& owner = bench.New521();
    ModuleForm& form = FormOf(*window.Documents().ActiveWindow());
    // Set up before any close, since the questions appear while later calls run the event loop. A
    // document's close uses one of the two answers, a program's close both.
    ModalScript script({ModalScript::Answer(QMessageBox::No), ModalScript::Answer(QMessageBox::No)});
    SlowChassisShell::Apply(form);
    QVERIFY(window.Worker().IsBusyWith(&owner));

    const bool program = close_by >= CloseBy::kProgram;
    switch (close_by) {
      case CloseBy::kDocument:
        QVERIFY(!window.Documents().CloseDocument(owner));
        break;
      case CloseBy::kDocumentTwice:
        QVERIFY(!window.Documents().CloseDocument(owner));
        // QAction::trigger does nothing on a disabled action, so this second request counts only
        // because Close stays enabled for a busy document.
        window.Action(Command::kFileClose).trigger();
        break;
      case CloseBy::kWindowCloseBox:
        QVERIFY(!window.Documents().ActiveWindow()->close());
        break;
      case CloseBy::kProgram:
        QVERIFY(!window.close());
        break;
      case CloseBy::kProgramTwice:
        QVERIFY(!window.close());
        QVERIFY(!window.close());
        break;
      case CloseBy::kExitThenCloseBox:
        // Trigger returns no result, so the refusal is checked on the close box that follows.
        window.Action(Command::kAppExit).trigger();
        QVERIFY(!window.close());
        break;
    }
    // Nothing waited: the operation still runs, and nothing was asked yet.
    QVERIFY(window.Worker().IsBusyWith(&owner));
    QCOMPARE(window.Documents().Documents(), (QList<DocumentOwner*>{&other, &owner}));
    QVERIFY(window.isVisible());
    QVERIFY(script.Transcript().isEmpty());
    // The program's close is said at once, with the way to take it back.
    auto* keep_open = window.findChild<QPushButton*>(QStringLiteral("keepOpen"));
    // The button exists in all cases, hidden or not; only its visibility tells whether a close of
    // the program is waiting.
    QVERIFY(keep_open);
    QCOMPARE(keep_open->isVisible(), program);
    if (program) QCOMPARE(window.MessageText(), QStringLiteral("Kelvo500 will close when the operation ends."));

    // Closing the program leaves no document, closing the busy one leaves the idle 531.
    const QList<DocumentOwner*> left = program ? QList<DocumentOwner*>{} : QList{&other};
    QTRY_COMPARE_WITH_TIMEOUT(window.Documents().Documents(), left, 30000);
    QStringList asked{QStringLiteral("Save changes to QRV521?")};
    // The program's close asks in the order the documents were made, 531 before 521. Comparing the
    // whole transcript also proves that a close requested twice asks only once.
    if (program) asked.prepend(QStringLiteral("Save changes to QRV531?"));
    QCOMPARE(script.Transcript(), asked);
    QCOMPARE(window.isVisible(), !program);
    QVERIFY(!window.Worker().IsBusy());
  }

  // Keep Open takes a waiting close back: the program stays when the operation ends.
  void KeepOpenTakesTheWaitingCloseBack() {
    SlowChassisShell bench;
    QVERIFY(bench.Open());
    MainWindow& window = bench.Window();
    DocumentOwner& owner = bench.New521();
    SlowChassisShell::Apply(FormOf(*window.Documents().ActiveWindow()));
    QVERIFY(window.Worker().IsBusyWith(&owner));
    QVERIFY(!window.close());
    auto* keep_open = window.findChild<QPushButton*>(QStringLiteral("keepOpen"));
    QVERIFY(keep_open && keep_open->isVisible());
    QTest::mouseClick(keep_open, Qt::LeftButton);
    QVERIFY(!keep_open->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window.Worker().IsBusy(), 30000);
    // Gives a close that was queued for the end of the operation the chance to run; without this
    // the window could look open merely because the check came too early.
    QCoreApplication::processEvents();
    QVERIFY(window.isVisible());
    QCOMPARE(window.Documents().Documents(), QList<DocumentOwner*>{&owner});
  }

  // The port's close (Select Port) waits in the queue behind the operation.
  void SelectPortDuringAnOperationClosesThePortAfterIt() {
    SlowChassisShell bench;
    QVERIFY(bench.Open());
    MainWindow& window = bench.Window();
    bench.New521();
    ModuleForm& form = FormOf(*window.Documents().ActiveWindow());
    SlowChassisShell::Apply(form);
    // Taken inside the dialog. If it already reads as programmed there, the dialog came after the
    // Apply had ended and not beside it.
    QString status_when_asked;
    ModalScript script({[&](QDialog& dialog) {
      status_when_asked = StatusOf(form);
      ModalScript::Choose(0)(dialog);
    }});
    // Made after Open, so the first signal it records belongs to this port selection and not to
    // the start.
    QSignalSpy finished(&window.Port(), &PortController::finished);
    window.OnSelectPort();
    QVERIFY(window.Worker().IsBusy());
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.front().front().toInt(), 0);
    QCOMPARE(status_when_asked, kProgrammed);
    QCOMPARE(script.Transcript(), QStringList{QStringLiteral("Select COM: COM1")});
  }

  // A job works on a copy of the document: what the document holds by the time the
  // job reaches a channel does not change what the job sends.
  void AJobSendsTheDocumentAsItWasWhenAsked() {
    SlowChassisShell bench;
    QVERIFY(bench.Open());
    MainWindow& window = bench.Window();
    DocumentOwner& owner = bench.New521();
    ModuleForm& form = FormOf(*window.Documents().ActiveWindow());
    // The last of the channels 0 to 7, which leaves the most time to change the document before
    // the job gets there.
    constexpr int kLastChannel = 7;
    QComboBox& gain = GainList(*window.Documents().ActiveWindow(), form_id::kGainLists[kLastChannel]);
    const int gain_500 = gain.findText(QStringLiteral("500"));
    // findText gives -1 for a missing entry, and index 0 is the value written over the gain below,
    // so only a positive index can tell the two apart.
    QVERIFY(gain_500 > 0);
    gain.setCurrentIndex(gain_500);
    SlowChassisShell::Apply(form);
    // Long before the job reaches the last channel.
    owner.DocumentAs<qrv500::documents::FilterDocument>().m_nGain[kLastChannel] = 0;
    QTRY_COMPARE_WITH_TIMEOUT(StatusOf(form), kProgrammed, 30000);

    // Clears the list, so a gain of 500 seen after the read must have come from the module. Had
    // the job read the live document, the module would hold index 0 and the comparison below would
    // fail.
    gain.setCurrentIndex(0);
    window.Action(Command::kGetParameters).trigger();
    QTRY_COMPARE_WITH_TIMEOUT(StatusOf(form), QStringLiteral("MODULE READ SUCCESSFULLY"), 30000);
    QCOMPARE(gain.currentIndex(), gain_500);
  }

  // The form and its document may end while their job still runs on the worker.
  void ADocumentEndsWhileItsJobRuns() {
    // Built without a main window, so the test itself decides when form and document end. The
    // chassis is declared before the worker and outlives it.
    qrv500::test::SimulatedChassis chassis("0:1=521", SlowChassisShell::Slow());
    ChassisWorker worker;
    // Starts at -1, so a completion that never ran cannot pass for status 0.
    int opened = -1;
    worker.Run(this, nullptr, {}, [] { return InitializeQRV500Communication(0); },
               [&opened](int status) { opened = status; });
    QVERIFY(WaitUntilIdle(worker));
    QCOMPARE(opened, 0);
    auto owner = std::make_unique<DocumentOwner>(*FindTemplate(521),
                                                 qrv500::documents::NewDocument(521));
    owner->Document().SetModuleAddress(0, 1);
    std::unique_ptr<DocumentView> form(FindTemplate(521)->make_form(*owner, worker, nullptr));
    form->OnGetParameters();
    QVERIFY(worker.IsBusy());
    // The form goes first because it was made from a reference to the owner. The job is still
    // under way, so from here on neither its work nor its completion may touch either of them.
    form.reset();
    owner.reset();
    QVERIFY(WaitUntilIdle(worker));
    // Closes the port through the worker, after the earlier job and before the chassis is
    // destroyed.
    worker.Run(nullptr, nullptr, {}, [] { return TerminateQRV500Communication(); }, {});
    QVERIFY(WaitUntilIdle(worker));
  }

  // Apply in the second window, then Save from the first, which the user did not touch:
  // the first shows the applied values and the file holds them.
  void ASaveFromAnotherWindowKeepsWhatWasApplied() {
    SlowChassisShell bench;
    QVERIFY(bench.Open());
    MainWindow& window = bench.Window();
    DocumentOwner& owner = bench.New521();
    ChildWindow* first = window.Documents().ActiveWindow();
    window.Action(Command::kWindowNew).trigger();
    ChildWindow* second = window.Documents().ActiveWindow();
    QVERIFY(second != first);

    const int gain_id = form_id::kGainLists[1];
    QComboBox& second_gain = GainList(*second, gain_id);
    const int gain_500 = second_gain.findText(QStringLiteral("500"));
    QVERIFY(gain_500 > 0);
    second_gain.setCurrentIndex(gain_500);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user. Emitting
    // it makes the form see the change as the user's edit.
    emit second_gain.activated(gain_500);
    SlowChassisShell::Apply(FormOf(*second));
    QTRY_COMPARE_WITH_TIMEOUT(StatusOf(FormOf(*second)), kProgrammed, 30000);

    QComboBox& first_gain = GainList(*first, gain_id);
    // Compared without waiting: the first window must have been refreshed by the time the second
    // reports success.
    QCOMPARE(first_gain.currentIndex(), gain_500);

    const QString path = bench.Shell().FilePath("applied.521");
    ModalScript script({ChooseFile(path)});
    // Save acts on the active window's document and takes that form's values first, so a stale
    // first form would write its old gain over the applied one.
    window.MdiArea().setActiveSubWindow(first);
    window.Action(Command::kFileSave).trigger();
    QVERIFY(!owner.IsModified());
    // Read back into a fresh document, so the comparison sees the file and not the values in
    // memory. The cast below holds because a 521 is a FilterDocument.
    auto saved = qrv500::documents::NewDocument(521);
    QVERIFY(saved->OnOpenDocument(path.toStdString()).ok());
    QCOMPARE(static_cast<qrv500::documents::FilterDocument&>(*saved).m_nGain[1], gain_500);
  }
};

// The test class is defined in a .cpp, so its moc output has to be included after the definition.
QTEST_MAIN(BusyDocumentTest)
#include "busy_document_test.moc"
