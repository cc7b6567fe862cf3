#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QSemaphore>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>

#include "docview/child_window.h"
#include "docview/document_manager.h"
#include "docview/document_template.h"
#include "shell_fixture.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// A chassis operation that lasts until the test releases it, or its scope ends: a
// failed check must not leave the worker holding the job until the test's time-out.
class HeldOperation {
 public:
  ~HeldOperation() {
    if (!released_) Release();
  }
  // False when the worker did not start the job in time.
  [[nodiscard]] bool Start(ChassisWorker& worker, QObject* context, DocumentOwner* owner) {
    worker.Run(context, owner, QStringLiteral("Programming the module"), [this] {
      started_.release();
      release_.tryAcquire(1, kLongestHoldMs);
      finished_ = true;
      return 0;
    }, [](int) {});
    return started_.tryAcquire(1, kLongestHoldMs);
  }
  void Release() {
    released_ = true;
    release_.release();
  }
  bool Finished() const { return finished_; }

 private:
  static constexpr int kLongestHoldMs = 20000;

  QSemaphore started_;
  QSemaphore release_;
  bool released_ = false;
  std::atomic<bool> finished_ = false;
};

constexpr Command kChassisCommands[] = {Command::kGetParameters, Command::kSelectPort,
                                        Command::kProductionDiagnostics};

}  // namespace

class BusyDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseTemporarySettings(); }

  void TheWindowKeepsWorkingWhileAnOperationRuns() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    DocumentOwner* busy = window.Documents().NewDocument(*FindTemplate(521));
    ChildWindow* busy_window = window.Documents().ActiveWindow();
    DocumentOwner* other = window.Documents().NewDocument(*FindTemplate(521));
    ChildWindow* other_window = window.Documents().ActiveWindow();

    HeldOperation operation;
    QVERIFY(operation.Start(window.Worker(), &busy_window->Form(), busy));

    // Timers still fire: the event loop runs.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    QTRY_VERIFY(ticks >= 3);
    QTRY_COMPARE(window.MessageText(), QStringLiteral("Programming the module"));
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QVERIFY(!busy_window->Form().isEnabled());
    QVERIFY(other_window->Form().isEnabled());
    // Every chassis command is off, in the other document's window as well; the
    // commands on a document wait only in the busy document's window.
    struct CommandState {
      const char* what;
      std::function<QAction&()> action;
      bool in_busy_window;
      bool in_other_window;
    };
    const auto command = [&window](Command c) { return [&window, c]() -> QAction& { return window.Action(c); }; };
    const auto same_gain = [&window]() -> QAction& { return *window.SameMenu().actions().front(); };
    const CommandState states[] = {
        {"Get Parameters", command(Command::kGetParameters), false, false},
        {"Select Port", command(Command::kSelectPort), false, false},
        {"Production Diagnostics", command(Command::kProductionDiagnostics), false, false},
        {"Save", command(Command::kFileSave), false, true},
        {"New Window", command(Command::kWindowNew), false, true},
        {"Same Gain", same_gain, false, true},
    };
    for (const bool in_busy_window : {true, false}) {
      window.MdiArea().setActiveSubWindow(in_busy_window ? busy_window : other_window);
      for (const CommandState& state : states)
        QVERIFY2(state.action().isEnabled() ==
                     (in_busy_window ? state.in_busy_window : state.in_other_window),
                 state.what);
    }

    operation.Release();
    QTRY_VERIFY(busy_window->Form().isEnabled());
    QTRY_COMPARE(window.MessageText(), QStringLiteral("For Help, press F1"));
    QVERIFY(!QApplication::overrideCursor());
    for (Command command : kChassisCommands) QVERIFY(window.Action(command).isEnabled());
    QVERIFY(window.Action(Command::kFileSave).isEnabled());
    QCOMPARE(window.Documents().Documents(), (QList<DocumentOwner*>{busy, other}));
  }

  void ClosingWaitsForTheOperation_data() {
    QTest::addColumn<bool>("exit");
    QTest::newRow("the document") << false;
    QTest::newRow("the program") << true;
  }
  void ClosingWaitsForTheOperation() {
    QFETCH(bool, exit);
    ShellFixture shell;
    MainWindow& window = shell.Window();
    DocumentOwner* busy = window.Documents().NewDocument(*FindTemplate(521));
    HeldOperation operation;
    QVERIFY(operation.Start(window.Worker(), &window.Documents().ActiveWindow()->Form(), busy));
    // Released from the event loop that the close runs while it waits.
    QTimer::singleShot(0, [&operation] { operation.Release(); });
    QVERIFY(exit ? window.close() : window.Documents().CloseDocument(*busy));
    QVERIFY(operation.Finished());
    QVERIFY(window.Documents().Documents().isEmpty());
    QVERIFY(!window.Worker().IsBusy());
  }
};

QTEST_MAIN(BusyDocumentTest)
#include "busy_document_test.moc"
