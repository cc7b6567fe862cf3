#include <QApplication>
#include <QFile>
#include <QLocalServer>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "shell/window/command_table.h"
#include "docview/document_manager.h"
#include "local_address.h"
#include "modal_script.h"
#include "shell/instance/hand_over_message.h"
#include "shell/instance/hand_over_queue.h"
#include "shell/instance/instance_place.h"
#include "shell/instance/single_instance.h"
#include "shell_fixture.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Every message box that shows: how many were up at once, in which event loop it
// showed, and whether it came with a loop of its own (application modal, as exec()
// shows it). Such a box, and one over another, is closed, so that a fault fails the
// test instead of hanging it.
class BoxWatcher : public QObject {
  Q_OBJECT

 public:
  BoxWatcher() { qApp->installEventFilter(this); }
  ~BoxWatcher() override { qApp->removeEventFilter(this); }

  int MostAtOnce() const { return most_at_once_; }
  int WithOwnLoop() const { return with_own_loop_; }
  QList<int> LoopLevels() const { return loop_levels_; }
  QList<QMessageBox*> Open() const {
    QList<QMessageBox*> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) open << box;
    return open;
  }
  // The failures a box counts: "1 file could not be opened." or "N files ...".
  static int Counted(const QMessageBox& box) {
    const auto match = QRegularExpression("^(\\d+) files? could not be opened\\.$").match(box.text());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box && event->type() == QEvent::Show) {
      loop_levels_ << QThread::currentThread()->loopLevel();
      const int open = static_cast<int>(Open().size());
      most_at_once_ = std::max(most_at_once_, open);
      const bool own_loop = box->windowModality() == Qt::ApplicationModal;
      with_own_loop_ += own_loop ? 1 : 0;
      if (open > 1 || own_loop) QTimer::singleShot(0, box, &QDialog::reject);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  int most_at_once_ = 0;
  int with_own_loop_ = 0;
  QList<int> loop_levels_;
};

// Later starts, one after the other on a thread of their own, as a loop in a shell runs
// them: each sends its message and waits for the reply.
class LaterStarts : public QObject {
  Q_OBJECT

 public:
  LaterStarts(QString socket, QList<QStringList> hand_overs)
      : socket_(std::move(socket)), hand_overs_(std::move(hand_overs)) {}
  ~LaterStarts() override {
    if (thread_.joinable()) thread_.join();
  }
  void Run() {
    thread_ = std::thread([this] {
      for (const QStringList& files : hand_overs_)
        if (HandOver(files) == hand_over::kQueued) ++queued_;
      QMetaObject::invokeMethod(this, &LaterStarts::done, Qt::QueuedConnection);
    });
  }
  int Queued() const { return queued_; }

 signals:
  void done();

 private:
  char HandOver(const QStringList& files) const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A program that handles the files inside a box replies only once the box is gone.
    const timeval patience{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const sockaddr_un address = LocalAddress(socket_);
    char reply = 0;
    const QByteArray message = hand_over::EncodeAll(files).front();
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::write(fd, message.constData(), static_cast<std::size_t>(message.size())) == message.size())
      (void)::read(fd, &reply, 1);
    ::close(fd);
    return reply;
  }

  QString socket_;
  QList<QStringList> hand_overs_;
  std::atomic<int> queued_{0};
  std::thread thread_;
};

// One hand-over of a table: its file name's length, whether it comes only once every
// file before it has opened, and whether the queue takes it.
struct HandOverStep {
  qsizetype characters;
  bool after_opening;
  bool accepted;
};

}  // namespace

Q_DECLARE_METATYPE(QList<HandOverStep>)

class HandOverQueueTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseTemporarySettings(); }

  void TheFilesOfOneHandOverThatDoNotOpenAreToldInOneBox() {
    ShellFixture shell;
    BoxWatcher boxes;
    const QString good = shell.WriteDocument("good.521", 521, 1, 2);
    QVERIFY(QDir().mkdir(shell.FilePath("folder.521")));
    QCOMPARE(::mkfifo(QFile::encodeName(shell.FilePath("pipe.521")).constData(), 0600), 0);
    QFile text(shell.FilePath("notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    QFile cut(shell.FilePath("cut.521"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write("x");
    cut.close();
    const QStringList failing{"/nonexistent/x.521", shell.FilePath("folder.521"), shell.FilePath("pipe.521"),
                              shell.FilePath("notes.txt"), shell.FilePath("cut.521")};

    QVERIFY(shell.Window().OpenFiles(QStringList{failing[0], failing[1], good, failing[2], failing[3], failing[4]}));
    QTRY_COMPARE(boxes.Open().size(), qsizetype{1});
    QCOMPARE(boxes.WithOwnLoop(), 0);
    QMessageBox& box = *boxes.Open().front();
    QCOMPARE(BoxWatcher::Counted(box), 5);
    for (const QString& path : failing) QVERIFY2(box.informativeText().contains(path), qPrintable(path));
    QCOMPARE(shell.Window().Documents().Documents().size(), qsizetype{1});
    QCOMPARE(QFileInfo(shell.ActiveDocument()->PathName()), QFileInfo(good));
    box.accept();
    QTRY_COMPARE(boxes.Open().size(), qsizetype{0});
    QCOMPARE(boxes.LoopLevels().size(), qsizetype{1});
  }

  // A start in a loop (or a storm of them) hands over missing files while the box that
  // tells the first is up: none is handled inside a box, no box shows over another,
  // every one is acknowledged and every file is told.
  void AStormOfHandOversWhileABoxIsUpNeverNests() {
    ShellFixture shell;
    BoxWatcher boxes;
    const std::optional<InstancePlace> place = FindInstancePlace();
    QVERIFY(place);
    QLocalServer::removeServer(place->socket);
    QFile::remove(place->lock);
    SingleInstance running(place);
    QCOMPARE(running.HandToRunning({}).outcome, SingleInstance::Outcome::kRun);
    running.SetTaker([&shell](const QStringList& files) { return shell.Window().OpenFiles(files); });

    constexpr int kStarts = 3000;
    QList<QStringList> hand_overs;
    for (int n = 0; n < kStarts; ++n) hand_overs << QStringList{QStringLiteral("/nonexistent/x%1.521").arg(n)};
    LaterStarts starts(place->socket, hand_overs);
    bool done = false;
    connect(&starts, &LaterStarts::done, this, [&done] { done = true; });
    starts.Run();
    // Waiting without an event loop of the test's own: a box that shows inside another
    // event loop is one that nests.
    QTRY_VERIFY_WITH_TIMEOUT(done, 120000);
    QCOMPARE(starts.Queued(), kStarts);

    int told = 0;
    for (int round = 0; round < kStarts && told < kStarts; ++round) {
      QTRY_COMPARE_WITH_TIMEOUT(boxes.Open().size(), qsizetype{1}, 2000);
      QMessageBox* box = boxes.Open().front();
      told += BoxWatcher::Counted(*box);
      box->accept();
      QTRY_VERIFY(!box->isVisible());
    }
    QCOMPARE(told, kStarts);
    QCOMPARE(boxes.MostAtOnce(), 1);
    QCOMPARE(boxes.WithOwnLoop(), 0);
    const QList<int> levels = boxes.LoopLevels();
    QVERIFY2(std::all_of(levels.begin(), levels.end(), [](int level) { return level == 0; }),
             "a box showed inside another's event loop");
    QCOMPARE(shell.Window().Documents().Documents().size(), qsizetype{0});
  }

  // What waits is bounded as a whole, and what has opened no longer counts: hand-overs
  // of the given sizes, each either added at once after the one before or after every
  // file before it has opened.
  void TheBoundCountsEverythingStillWaiting_data() {
    QTest::addColumn<QList<HandOverStep>>("steps");
    constexpr qsizetype kBound = HandOverQueue::kMaxWaitingChars;
    QTest::newRow("two halves and one more") << QList<HandOverStep>{{kBound / 2, false, true}, {kBound / 2, false, true},
                                                             {1, false, false}};
    QTest::newRow("two that fit each but not together")
        << QList<HandOverStep>{{kBound / 2 + 1, false, true}, {kBound / 2, false, false}};
    QTest::newRow("one beyond the bound") << QList<HandOverStep>{{kBound + 1, false, false}};
    QTest::newRow("the whole bound, opened, again and again")
        << QList<HandOverStep>{{kBound, false, true}, {kBound, true, true}, {kBound, true, true}, {1, false, false}};
    QTest::newRow("refused, then room once opened")
        << QList<HandOverStep>{{kBound, false, true}, {1, false, false}, {kBound, true, true}};
  }
  void TheBoundCountsEverythingStillWaiting() {
    QFETCH(QList<HandOverStep>, steps);
    QWidget window;
    qsizetype opened = 0;
    HandOverQueue queue(
        [&opened](const QString&, QString*) {
          ++opened;
          return true;
        },
        &window);
    qsizetype accepted = 0;
    for (qsizetype n = 0; n < steps.size(); ++n) {
      const HandOverStep& step = steps[n];
      if (step.after_opening) QTRY_COMPARE(opened, accepted);
      const bool added = queue.Add({'/' + QString(step.characters - 1, 'a')});
      QVERIFY2(added == step.accepted, qPrintable(QStringLiteral("hand-over %1").arg(n + 1)));
      accepted += added ? 1 : 0;
    }
    QTRY_COMPARE(opened, accepted);
  }

  // Not from inside the event loop of a modal dialog either: the files wait until it is
  // gone.
  void FilesWaitWhileAModalDialogIsUp() {
    ShellFixture shell;
    const QString good = shell.WriteDocument("good.521", 521, 1, 2);
    qsizetype opened_under_the_dialog = -1;
    ModalScript script({[&](QDialog& dialog) {
      QVERIFY(shell.Window().OpenFiles({good}));
      QCoreApplication::processEvents();
      opened_under_the_dialog = shell.Window().Documents().Documents().size();
      dialog.accept();
    }});
    shell.Window().Action(Command::kAppAbout).trigger();
    QCOMPARE(opened_under_the_dialog, qsizetype{0});
    QTRY_COMPARE(shell.Window().Documents().Documents().size(), qsizetype{1});
    QVERIFY(script.Done());
  }
};

QTEST_MAIN(HandOverQueueTest)
#include "hand_over_queue_test.moc"
