// The Chassis panel against a simulated rack across two chassis addresses, with empty
// slots and one board whose every request is lost.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <memory>

#include "document/archive.h"
#include "document/module_comparison.h"
#include "docview/child_window.h"
#include "docview/document_manager.h"
#include "docview/document_owner.h"
#include "docview/path_bytes.h"
#include "document_types.h"
#include "filter/filter_document.h"
#include "modules/module_table.h"
#include "forms/form_control_ids.h"
#include "forms/module_form.h"
#include "held_operation.h"
#include "modal_script.h"
#include "filled_documents.h"
#include "form_of.h"
#include "shell/panel/board_file_actions.h"
#include "shell/panel/chassis_panel.h"
#include "shell/port/port_controller.h"
#include "shell_fixture.h"
#include "simulated_chassis.h"

using namespace kelvo;
using namespace kelvo::test;
using PanelAction = ChassisPanel::PanelAction;

namespace {

// Each entry is chassis:board=model, so 7:3=529 puts a 529 on board 3 of chassis 7.
constexpr char kRack[] = "0:0=521,0:2=531,0:5=524,7:1=534,7:3=529";
// Board 7:4 has no entry in kRack, yet a scan reports a timeout there and not "empty", because
// RackOptions makes the place silent.
constexpr int kSilentChassis = 7;
constexpr int kSilentBoard = 4;
// Upper limits only: each wait returns as soon as its signal comes. A scan goes through 32 boards,
// 16 on each of two chassis, so it gets the longer one.
constexpr int kScanTimeoutMs = 120000;
constexpr int kReadTimeoutMs = 30000;

// A new 521 document's record with channel 0's gain index set to gain.
QByteArray Record521(int gain) {
  auto document = qrv500::documents::NewDocument(521);
  // The cast is unchecked and relies on model 521 being a FilterDocument; another model number
  // here would need its own type.
  static_cast<qrv500::documents::FilterDocument&>(*document).m_nGain[0] = gain;
  auto archive = qrv500::documents::Archive::ForStoring();
  document->Serialize(archive);
  const auto& bytes = archive.Stored();
  // This constructor copies the bytes, so the result outlives the local archive that bytes refers
  // to.
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

struct BoardText {
  int chassis;
  int board;
  const char* text;
};

// Every board that the rack fills or the fault silences; all others read "empty".
constexpr BoardText kExpectedBoards[] = {
    {0, 0, "Board 0: QRV-521 Multi-channel Low-pass Filter"},
    {0, 2, "Board 2: QRV-531 Multi-channel Strain Gage Controller"},
    {0, 5, "Board 5: QRV-524 Multi-channel Bessel Low-pass Filter"},
    {7, 1, "Board 1: QRV-534 Multi-channel Strain Gage Controller"},
    {7, 3, "Board 3: QRV-529 Multi-channel Bessel Low-pass Filter"},
    {7, 4, "Board 4: QRV-500 COMMUNICATION ERROR: Timeout"},
};

// The text a board has once it is scanned. (0, 2) finds its row in the table and gives the 531's
// name; (7, 9) has no row and gives "Board 9: empty".
QString ExpectedText(int chassis, int board) {
  for (const BoardText& expected : kExpectedBoards)
    if (expected.chassis == chassis && expected.board == board)
      return QString::fromLatin1(expected.text);
  return QStringLiteral("Board %1: empty").arg(board);
}

// Latency is zero for tests that only look at the end of a scan. Those that must act in the middle
// of one pass 30 ms, or the scan could be over before they do.
qrv500::sim::Options RackOptions(std::chrono::milliseconds latency) {
  qrv500::sim::Options options = qrv500::test::SimulatedChassis::Unpaced();
  options.latency = latency;
  options.faults.silent_places = {{kSilentChassis, kSilentBoard}};
  return options;
}

// The simulated rack, and a window whose panel lists chassis 0 and 7 and whose port is
// open on the rack.
class PanelBench {
 public:
  explicit PanelBench(std::chrono::milliseconds latency = std::chrono::milliseconds(0))
      : chassis_(kRack, RackOptions(latency)), shell_(ShellFixture::Forms::kModels) {
    QSettings().setValue("Comm/Port", 0);
    // Stored in the order 7, 0 on purpose: the panel is expected to list them as 0, 7.
    QSettings().setValue("Chassis/Addresses", QVariantList{7, 0});
    // The settings above must be written before this, so that the restarted window comes up with
    // them.
    shell_.Restart();
    QSignalSpy opened(&Window().Port(), &PortController::finished);
    Window().StartUp();
    // The spy is connected before StartUp and checked before waiting. wait() counts only signals
    // that come after it is called, so a port that finished during StartUp would otherwise cost
    // the whole timeout.
    if (opened.isEmpty()) opened.wait(kReadTimeoutMs);
    // -1000 means that the port never reported. Tests compare the status with 0, so a bench with
    // no open port fails at once and not in some later step.
    port_status_ = opened.isEmpty() ? -1000 : opened.front().front().toInt();
  }

  MainWindow& Window() { return shell_.Window(); }
  ChassisPanel& Panel() { return Window().Chassis(); }
  ShellFixture& Shell() { return shell_; }
  int PortStatus() const { return port_status_; }

  // Refresh, and true once it has ended (cancelled or not).
  bool Scan() {
    // Connected before the trigger, so that no end of the scan is missed. False means that the
    // scan did not end within the limit.
    QSignalSpy finished(&Panel(), &ChassisPanel::scanFinished);
    Panel().Action(PanelAction::kRefresh).trigger();
    return finished.wait(kScanTimeoutMs);
  }
  QString TextAt(int chassis, int board) {
    QTreeWidgetItem* item = Panel().BoardItem(chassis, board);
    // Column 0 is the board's text. A missing row gives a string that no test expects, so the
    // comparison fails with a readable message instead of a null pointer.
    return item ? item->text(0) : QStringLiteral("(no item)");
  }
  QString MarkAt(int chassis, int board) {
    QTreeWidgetItem* item = Panel().BoardItem(chassis, board);
    // Column 1 is the mark: what the open document addressed to this board has to do with it, or
    // an empty string if there is none.
    return item ? item->text(1) : QStringLiteral("(no item)");
  }
  // Runs job on the window's chassis worker and waits for its status.
  int OnWorker(std::function<int()> job) {
    int status = -1000;
    bool done = false;
    Window().Worker().Run(&Window(), nullptr, QStringLiteral("test"), std::move(job),
                          [&](int result) {
                            status = result;
                            done = true;
                          });
    // qWaitFor keeps processing events while it polls done, so the window stays alive during the
    // job. A job that does not end in time gives -1000.
    if (!QTest::qWaitFor([&] { return done; }, kReadTimeoutMs)) return -1000;
    return status;
  }

 private:
  // Declared before shell_, so the simulator is there before the window is built and is destroyed
  // after it.
  qrv500::test::SimulatedChassis chassis_;
  ShellFixture shell_;
  int port_status_ = -1000;
};

// The form's messages are looked for by their exact text in all its labels, so a text with
// anything added does not count.
bool FormShows(ModuleForm& form, const QString& text) {
  for (QLabel* label : form.findChildren<QLabel*>())
    if (label->text() == text) return true;
  return false;
}

}  // namespace

class ChassisPanelTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, before the first test and so before a bench writes its port and addresses.
  void initTestCase() { UseTemporarySettings(); }

  void RefreshListsEveryBoardOfTheListedChassis() {
    PanelBench bench;
    QCOMPARE(bench.PortStatus(), 0);
    QCOMPARE(bench.Panel().Addresses(), (QList<int>{0, 7}));
    // Checked before the scan, so that the timeout text found on 7:4 afterwards must come from the
    // scan.
    QCOMPARE(bench.TextAt(7, 4), QStringLiteral("Board 4: not scanned"));
    QVERIFY(bench.Scan());
    for (const int chassis : {0, 7}) {
      for (int board = 0; board <= 15; ++board) {
        QTreeWidgetItem* item = bench.Panel().BoardItem(chassis, board);
        QVERIFY(item);
        QCOMPARE(item->text(0), ExpectedText(chassis, board));
        // The accessible text must follow the visible one, so that a screen reader tells the same
        // result.
        QCOMPARE(item->data(0, Qt::AccessibleTextRole).toString(), ExpectedText(chassis, board));
      }
    }
    QCOMPARE(bench.Panel().StatusText(), QStringLiteral("Scan complete"));
    // Top-level rows stand in the order of the addresses: row 0 is chassis 0, row 1 is chassis 7.
    QCOMPARE(bench.Panel().Tree().topLevelItem(1)->text(0), QStringLiteral("Chassis 7"));
  }

  // The names a scan finds are longer than "not scanned": the panel widens to show them.
  void ThePanelWidensForTheNamesAScanFinds() {
    PanelBench bench;
    MainWindow& window = bench.Window();
    window.resize(1800, 900);  // a third holds the longest name
    // The window must be on screen first, or the width taken as before would not come from a real
    // layout.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ChassisPanel& panel = bench.Panel();
    const int before = panel.width();
    QVERIFY(bench.Scan());
    // Polled, because the new width may be laid out only after scanFinished. One pixel of
    // difference is allowed.
    QTRY_VERIFY2(std::abs(panel.width() - panel.ContentWidth()) <= 1,
                 qPrintable(QStringLiteral("panel %1, its names %2").arg(panel.width()).arg(panel.ContentWidth())));
    QVERIFY(panel.width() > before);
    // The panel may take no more than a third of the window, here 600 of 1800 pixels.
    QVERIFY(panel.width() <= window.width() / 3);
  }

  void ChassisCommandsAreDisabledWhileTheScanRuns() {
    PanelBench bench;
    QCOMPARE(bench.PortStatus(), 0);
    MainWindow& window = bench.Window();
    QSignalSpy finished(&bench.Panel(), &ChassisPanel::scanFinished);
    bench.Panel().Action(PanelAction::kRefresh).trigger();
    // No events are processed between the trigger and these checks, so the commands must change
    // state within the trigger itself. Otherwise a quick second click could start another chassis
    // operation.
    QVERIFY(!window.Action(Command::kSelectPort).isEnabled());
    QVERIFY(!window.Action(Command::kProductionDiagnostics).isEnabled());
    QVERIFY(!bench.Panel().Action(PanelAction::kRefresh).isEnabled());
    QVERIFY(!bench.Panel().Action(PanelAction::kAddChassis).isEnabled());
    QVERIFY(bench.Panel().Action(PanelAction::kCancel).isEnabled());
    // Unlike the commands, the status text may come later, with the scan's progress, so it is
    // polled.
    QTRY_VERIFY_WITH_TIMEOUT(bench.Panel().StatusText().startsWith("Scanning chassis"),
                             kReadTimeoutMs);
    QVERIFY(finished.wait(kScanTimeoutMs));
    // The commands must be back by the time the wait for scanFinished returns; these checks are
    // not polled.
    QVERIFY(window.Action(Command::kSelectPort).isEnabled());
    QVERIFY(window.Action(Command::kProductionDiagnostics).isEnabled());
    QVERIFY(bench.Panel().Action(PanelAction::kRefresh).isEnabled());
    QVERIFY(!bench.Panel().Action(PanelAction::kCancel).isEnabled());
  }

  void CancelStopsTheScanBeforeItsNextBoard() {
    // Each answer 30 ms late, so that the scan is still on chassis 0 when the cancel comes.
    PanelBench bench(std::chrono::milliseconds(30));
    QCOMPARE(bench.PortStatus(), 0);
    QSignalSpy finished(&bench.Panel(), &ChassisPanel::scanFinished);
    bench.Panel().Action(PanelAction::kRefresh).trigger();
    // Board 2 having its text proves that the scan is under way, with thirteen boards of chassis 0
    // and all of chassis 7 still to come.
    QTRY_COMPARE_WITH_TIMEOUT(bench.TextAt(0, 2), ExpectedText(0, 2), kReadTimeoutMs);
    bench.Panel().Action(PanelAction::kCancel).trigger();
    QVERIFY(finished.wait(kScanTimeoutMs));
    // The signal's argument is true for a scan that was cancelled.
    QCOMPARE(finished.front().front().toBool(), true);
    QCOMPARE(bench.Panel().StatusText(), QStringLiteral("Scan cancelled"));
    // What was found before the cancel is kept, while boards not reached still read "not scanned".
    QCOMPARE(bench.TextAt(0, 0), ExpectedText(0, 0));
    QCOMPARE(bench.TextAt(0, 15), QStringLiteral("Board 15: not scanned"));
    // Chassis 0 is scanned first, so a cancel during it must leave every board of chassis 7
    // untouched.
    for (int board = 0; board <= 15; ++board)
      QCOMPARE(bench.TextAt(7, board), QStringLiteral("Board %1: not scanned").arg(board));
    // The worker must be free again, or later chassis operations would stay blocked.
    QVERIFY(!bench.Window().Worker().IsBusy());
  }

  void ClosingTheWindowCancelsTheScanAndThenCloses() {
    PanelBench bench(std::chrono::milliseconds(30));
    QCOMPARE(bench.PortStatus(), 0);
    QSignalSpy finished(&bench.Panel(), &ChassisPanel::scanFinished);
    bench.Panel().Action(PanelAction::kRefresh).trigger();
    // One board found is enough to know that the scan is running when the window is asked to
    // close.
    QTRY_COMPARE_WITH_TIMEOUT(bench.TextAt(0, 0), ExpectedText(0, 0), kReadTimeoutMs);
    bench.Window().close();
    // The order matters: the scan ends first, reported as cancelled, and only then is the window
    // required to be gone.
    QVERIFY(finished.wait(kReadTimeoutMs));
    QCOMPARE(finished.front().front().toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(!bench.Window().isVisible(), kReadTimeoutMs);
  }

  void OpenedModuleHoldsWhatTheModuleWasProgrammedWith_data() {
    QTest::addColumn<int>("chassis");
    QTest::addColumn<int>("board");
    QTest::addColumn<int>("model");
    // A low-pass filter, a strain gage controller and a Bessel filter, the last on the second
    // chassis, so that a mixed-up chassis address would show.
    QTest::newRow("521 at 0:0") << 0 << 0 << 521;
    QTest::newRow("531 at 0:2") << 0 << 2 << 531;
    QTest::newRow("529 at 7:3") << 7 << 3 << 529;
  }
  void OpenedModuleHoldsWhatTheModuleWasProgrammedWith() {
    QFETCH(int, chassis);
    QFETCH(int, board);
    QFETCH(int, model);
    PanelBench bench;
    QCOMPARE(bench.PortStatus(), 0);
    // Shared, because the job is kept in a std::function, which needs a copyable callable; the
    // captured copy also keeps the document alive while the worker uses it.
    std::shared_ptr<qrv500::documents::Document> programmed =
        qrv500::documents::test::FilledDocument(model);
    // The address decides which board is programmed, so it must be set before ProgramModule runs.
    programmed->SetModuleAddress(chassis, board);
    QCOMPARE(bench.OnWorker([programmed] { return programmed->ProgramModule(); }), 0);
    QVERIFY(bench.Scan());

    bench.Panel().OpenBoard(chassis, board);
    DocumentOwner* opened = bench.Window().Documents().ActiveDocument();
    QVERIFY(opened);
    QCOMPARE(opened->Template().model_number, model);
    ChildWindow* window = bench.Window().Documents().ActiveWindow();
    // OpenBoard only starts the read. The document holds the module's values once this message
    // shows, so the comparison must come after it.
    QTRY_VERIFY_WITH_TIMEOUT(FormShows(FormOf(*window), "MODULE READ SUCCESSFULLY"), kReadTimeoutMs);
    QCOMPARE(opened->Document().ChassisAddress(), chassis);
    QCOMPARE(opened->Document().BoardNumber(), board);
    // The comparison lists the differing fields; an empty list means that the values survived
    // programming and reading back.
    QCOMPARE(qrv500::documents::CompareWithModule(*programmed, opened->Document()).size(),
             std::size_t{0});
    QVERIFY(bench.MarkAt(chassis, board).startsWith("open: "));

    // Opened again: the same document comes forward, with no second read.
    bench.Panel().OpenBoard(chassis, board);
    QCOMPARE(bench.Window().Documents().Documents().size(), 1);
    QCOMPARE(bench.Window().Documents().ActiveDocument(), opened);
    // Checked right after the call: a second read would have made the worker busy here.
    QVERIFY(!bench.Window().Worker().IsBusy());
  }

  void DocumentsOfAnotherModelThanTheBoardsAreMarked() {
    PanelBench bench;
    QCOMPARE(bench.PortStatus(), 0);
    DocumentManager& documents = bench.Window().Documents();
    // WriteDocument takes the model, then the chassis and board. These three are addressed to a
    // board with another model (a 524 where the 521 is), to the right board, and to an empty one.
    // They are opened before the scan, so the marks have to come from what it finds.
    QVERIFY(documents.OpenDocument(bench.Shell().WriteDocument("wrong.524", 524, 0, 0)));
    QVERIFY(documents.OpenDocument(bench.Shell().WriteDocument("right.531", 531, 0, 2)));
    QVERIFY(documents.OpenDocument(bench.Shell().WriteDocument("nowhere.521", 521, 7, 6)));
    QVERIFY(bench.Scan());
    QCOMPARE(bench.MarkAt(0, 0),
             QStringLiteral("mismatch: wrong.524 is a QRV-524 Multi-channel Bessel Low-pass Filter "
                            "document; OPERATION ERROR: Board Type Mismatch"));
    QCOMPARE(bench.MarkAt(0, 2), QStringLiteral("open: right.531"));
    QCOMPARE(bench.MarkAt(7, 6),
             QStringLiteral("mismatch: nowhere.521 is a QRV-521 Multi-channel Low-pass Filter "
                            "document; OPERATION ERROR: No Board Detected in Specified Slot"));
    // The 524 on 0:5 has no document open, so it gets no mark at all.
    QCOMPARE(bench.MarkAt(0, 5), QString());
    // Marked by a sign, in the palette's colours, not by a colour of its own.
    QVERIFY(!bench.Panel().BoardItem(0, 0)->icon(1).isNull());
    QVERIFY(!bench.Panel().BoardItem(0, 0)->data(1, Qt::ForegroundRole).isValid());
    QVERIFY(bench.Panel().BoardItem(0, 2)->icon(1).isNull());
    // The mark goes with the document.
    documents.CloseDocument(*documents.Documents().front());
    QCOMPARE(bench.MarkAt(0, 0), QString());
  }

  void ProgramFromFileThenVerifyAgainstItAndAnother() {
    PanelBench bench;
    QCOMPARE(bench.PortStatus(), 0);
    QVERIFY(bench.Scan());
    const QString filled = bench.Shell().FilePath("filled.521");
    {
      // The document lives only in this block: from here on its values exist only in the file.
      auto document = qrv500::documents::test::FilledDocument(521);
      QVERIFY(document->OnSaveDocument(filled.toStdString()).ok());
    }
    // Addressed to 3:9, a chassis that the rack does not have. Had the file's address been used,
    // verifying below could not reach a module.
    const QString fresh = bench.Shell().WriteDocument("fresh.521", 521, 3, 9);
    const DocumentTemplate& model = *FindTemplate(521);
    BoardFileActions& actions = bench.Panel().FileActions();
    QSignalSpy outcome(&actions, &BoardFileActions::outcome);
    QSignalSpy reported(&actions, &BoardFileActions::verifyReported);

    actions.ProgramFile(0, 0, model, filled);
    QVERIFY(outcome.wait(kReadTimeoutMs));
    // takeFirst also empties the spy, so what is read after the next wait belongs to the next
    // operation.
    QCOMPARE(outcome.takeFirst().front().toString(),
             QStringLiteral("Board 0: MODULE PROGRAMMED SUCCESSFULLY"));

    actions.VerifyFile(0, 0, model, filled);
    QVERIFY(reported.wait(kReadTimeoutMs));
    // The second argument holds the report's lines; a match gives just one.
    QCOMPARE(reported.takeFirst().at(1).toStringList(),
             QStringList{QStringLiteral("the module matches %1").arg(filled)});

    // The file's own address is not used: the board's is.
    actions.VerifyFile(0, 0, model, fresh);
    QVERIFY(reported.wait(kReadTimeoutMs));
    const QStringList lines = reported.takeFirst().at(1).toStringList();
    QVERIFY(lines.size() > 1);
    // The last line is a summary and the others are one per field: with three differing fields
    // there are four lines, and the last says 3.
    QCOMPARE(lines.back(), QStringLiteral("%1 field(s) of the module differ from %2")
                               .arg(lines.size() - 1)
                               .arg(fresh));
    // Stops one short of the end to leave out the summary. Writing i + 1 < size rather than i <
    // size - 1 follows the same form as the check of a possibly short list.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
      QVERIFY2(lines[i].contains(": file ") && lines[i].contains(", module "),
               qPrintable(lines[i]));
    // The status shows the summary alone, with the board in front.
    QCOMPARE(bench.Panel().StatusText(), "Board 0: " + lines.back());
  }

  // Refused only when the module would not get what the file says; the reason names
  // the file ("%1").
  void ProgramFromFileRefusesOnlyAFileItCannotSendAsItIs_data() {
    // The name is passed as bytes, because one row's name cannot be held as UTF-8 text.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("outcome");
    // left(9) cuts the 204-byte record to the 9 bytes that the message has to report.
    QTest::newRow("too short") << QByteArray("short.521") << Record521(0).left(9)
                               << "Unexpected file format. \"%1\" holds 9 bytes, too short for a 521 document, "
                                  "whose record is 204 bytes.";
    // The byte 0xff cannot occur in UTF-8, so this row also checks that such a name survives to
    // the message. The 160 bytes match another kind of document, which the message must point out.
    QTest::newRow("a name not in UTF-8")
        << QByteArray("rig-\xff.521") << Record521(0).left(160)
        << "Unexpected file format. \"%1\" holds 160 bytes, too short for a 521 document, whose record is 204 "
           "bytes. It is the size of a strain gage document (531 to 534).";
    // The record has its full length; only the value is wrong. Gain index 12 must be caught before
    // anything is sent to the module.
    QTest::newRow("a gain the drivers refuse")
        << QByteArray("gain12.521") << Record521(12)
        << "%1 holds values that the module cannot take; open it, check the values and save it first:";
    // One byte more than the record, 205 in all, is no reason to refuse: the module still gets
    // everything that the record says.
    QTest::newRow("bytes after the record") << QByteArray("long.521") << Record521(0) + "x"
                                            << "Board 0: MODULE PROGRAMMED SUCCESSFULLY";
  }
  void ProgramFromFileRefusesOnlyAFileItCannotSendAsItIs() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, outcome);
    PanelBench bench;
    QCOMPARE(bench.PortStatus(), 0);
    const QString path = bench.Shell().FilePath(PathFromBytes(name));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before ProgramFile reads it.
    std::ofstream(PathString(path), std::ios::binary) << bytes.toStdString();
    BoardFileActions& actions = bench.Panel().FileActions();
    QSignalSpy told(&actions, &BoardFileActions::outcome);
    actions.ProgramFile(0, 0, *FindTemplate(521), path);
    // A refusal may be reported within ProgramFile itself. Waiting then would be for a second
    // signal, so the spy is checked first.
    QVERIFY(!told.isEmpty() || told.wait(kReadTimeoutMs));
    // Puts the path in the place of %1. The success text has no such place, and arg leaves it as
    // it is.
    QCOMPARE(told.takeFirst().front().toString(), outcome.arg(path));
  }

  // While the worker has a job (the scan itself, or an operation on the chassis), a
  // board found already does not open: its read would wait behind the job.
  void ABoardDoesNotOpenWhileTheWorkerIsBusy_data() {
    QTest::addColumn<bool>("scanning");
    QTest::newRow("during a scan") << true;
    QTest::newRow("during an operation") << false;
  }
  void ABoardDoesNotOpenWhileTheWorkerIsBusy() {
    QFETCH(bool, scanning);
    // Only the scanning row needs slow answers, to keep the scan running through the checks below.
    PanelBench bench(std::chrono::milliseconds(scanning ? 30 : 0));
    QCOMPARE(bench.PortStatus(), 0);
    ChassisPanel& panel = bench.Panel();
    DocumentManager& documents = bench.Window().Documents();
    QSignalSpy finished(&panel, &ChassisPanel::scanFinished);
    // Declared after bench, so it is destroyed while the window's worker still exists.
    HeldOperation held;
    if (scanning) {
      panel.Action(PanelAction::kRefresh).trigger();
      // The board must be found before opening it is tried; otherwise the refusal could be due to
      // an unknown board and not to the busy worker.
      QTRY_COMPARE_WITH_TIMEOUT(bench.TextAt(0, 0), ExpectedText(0, 0), kReadTimeoutMs);
    } else {
      QVERIFY(bench.Scan());
      // The scan above has ended, so this held operation is the only thing that keeps the worker
      // busy.
      QVERIFY(held.Start(bench.Window().Worker(), nullptr));
    }
    panel.Tree().setCurrentItem(panel.BoardItem(0, 0));
    QVERIFY(!panel.Action(PanelAction::kOpen).isEnabled());
    // Called directly as well, since a disabled action alone would not stop other ways of opening
    // a board.
    panel.OpenBoard(0, 0);
    QVERIFY(documents.Documents().isEmpty());

    if (scanning) {
      QVERIFY(finished.wait(kScanTimeoutMs));
    } else {
      held.Release();
      QTRY_VERIFY_WITH_TIMEOUT(!bench.Window().Worker().IsBusy(), kReadTimeoutMs);
    }
    // The selection has not changed since, so the action must come back by itself when the worker
    // is free.
    QVERIFY(panel.Action(PanelAction::kOpen).isEnabled());
    panel.OpenBoard(0, 0);
    // The same call that was refused above now opens one document, so only the busy worker stood
    // in its way.
    QCOMPARE(documents.Documents().size(), 1);
  }

  void AChassisTakenOffTheListForgetsWhatWasFound() {
    PanelBench bench;
    QCOMPARE(bench.PortStatus(), 0);
    QVERIFY(bench.Scan());
    bench.Panel().RemoveAddress(7);
    // Back on the list, chassis 7 must start afresh: results from before its removal may no longer
    // be true.
    bench.Panel().AddAddress(7);
    for (int board = 0; board <= 15; ++board)
      QCOMPARE(bench.TextAt(7, board), QStringLiteral("Board %1: not scanned").arg(board));
    // Chassis 0 stayed on the list and keeps its results.
    QCOMPARE(bench.TextAt(0, 0), ExpectedText(0, 0));
  }

  // A board opened from the panel, then given another address in its form and applied:
  // the mark leaves the old board for the new one at once, as programming there ended.
  void MarksFollowADocumentsNewAddress_data() {
    QTest::addColumn<int>("chassis");
    QTest::addColumn<int>("board");
    QTest::addColumn<QString>("ending");
    // The document opened at 0:0 is a 521. It is sent to a 531, to a place with no module, and to
    // the 529 on chassis 7; none of them can take it.
    QTest::newRow("to the 531 beside") << 0 << 2 << "OPERATION ERROR: Board Type Mismatch";
    QTest::newRow("to an empty board") << 0 << 1 << "OPERATION ERROR: No Board Detected in Specified Slot";
    QTest::newRow("to another chassis") << 7 << 3 << "OPERATION ERROR: Board Type Mismatch";
  }
  void MarksFollowADocumentsNewAddress() {
    QFETCH(int, chassis);
    QFETCH(int, board);
    QFETCH(QString, ending);
    PanelBench bench;
    QCOMPARE(bench.PortStatus(), 0);
    QVERIFY(bench.Scan());
    bench.Panel().OpenBoard(0, 0);
    ChildWindow* window = bench.Window().Documents().ActiveWindow();
    QVERIFY(window);
    ModuleForm& form = FormOf(*window);
    // The read must have ended before the address is edited and applied, so that Apply does not
    // meet a busy worker.
    QTRY_VERIFY_WITH_TIMEOUT(FormShows(form, "MODULE READ SUCCESSFULLY"), kReadTimeoutMs);
    QVERIFY(bench.MarkAt(0, 0).startsWith("open: "));

    for (const auto& [id, value] : {std::pair{form_id::kChassisAddress, chassis}, std::pair{form_id::kBoardNumber, board}}) {
      auto* field = qobject_cast<QLineEdit*>(form.Control(id));
      QVERIFY(field);
      // Selects the old address, so that the typed digits replace it and are not added to it.
      field->selectAll();
      QTest::keyClicks(field, QString::number(value));
    }
    QTest::mouseClick(qobject_cast<QPushButton*>(form.Control(form_id::kApply)), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(FormShows(form, ending), kReadTimeoutMs);
    // Not polled: the old board must have lost its mark by the time the form shows how programming
    // ended.
    QCOMPARE(bench.MarkAt(0, 0), QString());
    const QString mark = bench.MarkAt(chassis, board);
    QVERIFY2(mark.startsWith("mismatch: ") && mark.endsWith(ending), qPrintable(mark));
  }

  // Enter on a board where no module was found offers a new document for it: the model
  // the user picks, addressed to the board, with no read of the module.
  void AnEmptyBoardOffersANewDocumentForIt() {
    PanelBench bench;
    QCOMPARE(bench.PortStatus(), 0);
    QVERIFY(bench.Scan());
    // Set up before OpenBoard, which returns only after the dialog is closed; the step has to be
    // waiting by then.
    ModalScript script({[](QDialog& dialog) {
      auto* list = dialog.findChild<QListWidget*>();
      QVERIFY(list);
      list->setCurrentRow(8);  // the 531
      dialog.accept();
    }});
    bench.Panel().OpenBoard(7, 9);
    // True only if the dialog really came up and took the step.
    QVERIFY(script.Done());
    DocumentOwner* created = bench.Window().Documents().ActiveDocument();
    QVERIFY(created);
    // Also guards the row number picked above: if the order of the models in the list changes,
    // this fails.
    QCOMPARE(created->Template().model_number, 531);
    QCOMPARE(created->Document().ChassisAddress(), 7);
    QCOMPARE(created->Document().BoardNumber(), 9);
    // A read would have made the worker busy; a new document for an empty board must not start
    // one.
    QVERIFY(!bench.Window().Worker().IsBusy());
    // The scan found no module on 7:9, so the new document is marked as a mismatch at once.
    QVERIFY2(bench.MarkAt(7, 9).startsWith("mismatch: "), qPrintable(bench.MarkAt(7, 9)));
  }

  // Del removes a chassis only from its own row; on a board row it does nothing.
  void AChassisIsRemovedOnlyFromItsOwnRow() {
    PanelBench bench;
    ChassisPanel& panel = bench.Panel();
    QAction& remove = panel.Action(PanelAction::kRemoveChassis);
    // No scan is needed here: the rows are there as soon as the chassis is listed.
    panel.Tree().setCurrentItem(panel.BoardItem(7, 3));
    QVERIFY(!remove.isEnabled());
    // Triggering a disabled QAction does nothing, so the list must stay as it was.
    remove.trigger();
    QCOMPARE(panel.Addresses(), (QList<int>{0, 7}));
    // The parent of a board's row is the row of its chassis.
    panel.Tree().setCurrentItem(panel.BoardItem(7, 3)->parent());
    QVERIFY(remove.isEnabled());
    remove.trigger();
    QCOMPARE(panel.Addresses(), QList<int>{0});
  }

  // The context menu's commands each have a key of their own.
  void TheContextMenusMnemonicsDiffer() {
    PanelBench bench;
    QSet<QChar> keys;
    for (const PanelAction action : {PanelAction::kOpen, PanelAction::kProgram, PanelAction::kVerify,
                                     PanelAction::kRefresh, PanelAction::kRemoveChassis}) {
      const QString text = bench.Panel().Action(action).text();
      const qsizetype amp = text.indexOf('&');
      // There must be an ampersand with a character after it, or reading the key below would go
      // past the end of the text.
      QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
      // Mnemonics ignore case, so "&Open" and "&open" would clash.
      const QChar key = text[amp + 1].toLower();
      QVERIFY2(!keys.contains(key), qPrintable(text));
      keys.insert(key);
    }
  }

  void AddressesAndVisibilityAreKeptInTheSettings() {
    PanelBench bench;
    // 255 is the highest address the list takes; 256 is dropped without a trace, as the list after
    // the restart shows.
    bench.Panel().AddAddress(255);
    bench.Panel().AddAddress(256);  // not a chassis address
    bench.Panel().RemoveAddress(7);
    bench.Window().Action(Command::kViewChassis).trigger();
    QVERIFY(bench.Panel().isHidden());
    // The restarted window knows the changes only from the settings, so what is checked below was
    // really stored.
    bench.Shell().Restart();
    QCOMPARE(bench.Panel().Addresses(), (QList<int>{0, 255}));
    // The menu's check mark has to agree with the hidden panel, or the next trigger would go the
    // wrong way.
    QVERIFY(!bench.Window().Action(Command::kViewChassis).isChecked());
    QVERIFY(bench.Panel().isHidden());
    bench.Window().Action(Command::kViewChassis).trigger();
    QVERIFY(bench.Panel().isVisible());
    // Row 1 is now chassis 255, and child 15 its last board: a stored address gets its full set of
    // rows again.
    QCOMPARE(bench.Panel().Tree().topLevelItem(1)->child(15)->text(0),
             QStringLiteral("Board 15: not scanned"));
  }

  // The header is as tall as its labels as the window first shows them, and grows with
  // the panel's font.
  void TheHeaderFitsItsLabelsAsTheFontGrows() {
    ShellFixture shell;
    shell.Window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell.Window()));
    QTreeWidget& tree = shell.Window().Chassis().Tree();
    const QHeaderView& header = *tree.header();
    // Both scales are taken from this first font, so they do not build on each other: from 9 pt
    // the two passes give 9 and 18 pt.
    const QFont first = tree.font();
    for (const qreal scale : {1.0, 2.0}) {
      QFont font = first;
      font.setPointSizeF(first.pointSizeF() * scale);
      tree.setFont(font);
      // Measured after setFont on the header itself, so the height asked for is that of the font
      // its labels are drawn in.
      const int needed = header.fontMetrics().height();
      // Polled, because the header may get its new height only when the layout is next updated.
      QTRY_VERIFY2(header.height() >= needed, qPrintable(QStringLiteral("at %1 pt: %2 of %3 pixels")
                                                             .arg(font.pointSizeF())
                                                             .arg(header.height())
                                                             .arg(needed)));
    }
  }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ChassisPanelTest)
#include "chassis_panel_test.moc"
