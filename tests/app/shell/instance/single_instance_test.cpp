/*
 * Exercises the handing over of files from a later start to the program already running, through a
 * local socket and a lock file at one shared place. The running side is a SingleInstance in this
 * process or a listener that misbehaves on purpose; the later side is a SingleInstance, a
 * HAND_OVER_CLIENT process or a bare socket that sends chosen bytes. Further tests drive the
 * message encoder and parser alone. As the tests share the place, init() clears socket and lock
 * before each one and cleanup() ends the client processes after it.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "docview/path_bytes.h"
#include "local_address.h"
#include "shell/instance/hand_over_message.h"
#include "shell/instance/instance_place.h"
#include "shell/instance/single_instance.h"

using namespace kelvo;

Q_DECLARE_METATYPE(hand_over::Parse)

namespace {

constexpr char kHandedOverLine[] = "kelvo500 is already running on this display; the files were handed to it";

// Takes the first message, which holds the whole list as long as the files fit into one. Even an
// empty list yields a message, so front() is valid for it.
QByteArray Message(const QStringList& files) { return hand_over::EncodeAll(files).front(); }

// Writes the magic and then the length as four bytes, lowest first: 7 becomes 07 00 00 00. The
// length is taken as given, so a test can declare one that does not match its payload.
QByteArray Header(quint32 length) {
  QByteArray header(hand_over::kMagic, hand_over::kMagicSize);
  for (int shift = 0; shift < 32; shift += 8) header += static_cast<char>((length >> shift) & 0xff);
  return header;
}

// The running program, which takes every file handed to it and keeps the lists.
class RunningInstance {
 public:
  // An empty hand-over with the outcome kRun makes this object the running program. The taker
  // keeps a pointer to this object, which therefore has to stay where it was built.
  RunningInstance() : runs_(instance_.HandToRunning({}).outcome == SingleInstance::Outcome::kRun) {
    instance_.SetTaker([this](const QStringList& files) {
      taken_ << files;
      return true;
    });
  }
  bool Runs() const { return runs_; }
  const QList<QStringList>& Taken() const { return taken_; }

 private:
  // Declared before runs_, since members are initialized in this order and runs_ is computed from
  // it.
  SingleInstance instance_;
  bool runs_;
  QList<QStringList> taken_;
};

// A listener at the socket that plays a misbehaving running program on a thread of its
// own (the start under test blocks this one): it takes one connection, reads, and then
// replies as told, or says nothing and closes at once.
class ScriptedListener {
 public:
  ScriptedListener(const QString& path, QByteArray reply) : reply_(std::move(reply)) {
    // Close-on-exec keeps the listener out of programs started meanwhile, which would otherwise
    // hold the socket open.
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = test::LocalAddress(path);
    // bind() fails if anything already exists at the path, even a socket nobody listens on.
    QFile::remove(path);
    // Listening begins before the thread does, so a start can connect as soon as the constructor
    // has returned, whether or not accept() has been reached.
    ok_ = ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(listener_, 4) == 0;
    if (ok_) thread_ = std::thread([this] { Serve(); });
  }
  // Shutting the listener down wakes a thread still blocked in accept(), without which the join
  // would wait forever. The descriptor is closed after the join, so its number cannot be reused
  // while the thread still works with it.
  ~ScriptedListener() {
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  bool Ok() const { return ok_; }

 private:
  void Serve() {
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    char buffer[256];
    // A reply follows one read of the request, since on Linux closing a local socket with unread
    // bytes resets the peer's connection. With an empty reply the connection is closed without
    // reading.
    if (!reply_.isEmpty()) {
      (void)::read(connection, buffer, sizeof buffer);
      (void)::write(connection, reply_.constData(), static_cast<std::size_t>(reply_.size()));
    }
    ::close(connection);
  }

  QByteArray reply_;
  int listener_ = -1;
  bool ok_ = false;
  std::thread thread_;
};

}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after a failed test as well, so a client still waiting for an answer does not outlive it.
  // Killing a process that has already ended does nothing.
  void cleanup() {
    for (auto& process : later_) {
      process->kill();
      process->waitForFinished();
    }
    later_.clear();
  }

  // Removes what an earlier test left behind, so that each test decides for itself whether a lock
  // is held and who listens. If no place is found, the check fails here and the test body is not
  // run.
  void init() {
    place_ = FindInstancePlace();
    QVERIFY(place_);
    QLocalServer::removeServer(place_->socket);
    QFile::remove(place_->lock);
  }

  // Another process, as a later start of the program is.
  void ALaterStartHandsItsFilesOverAsAbsolutePathsAndSaysSo() {
    RunningInstance running;
    QVERIFY(running.Runs());
    const QList<QStringList>& taken = running.Taken();

    QTemporaryDir folder;
    // The second start has no files and is still handed over, which shows as an empty list in what
    // was taken.
    for (const QStringList& arguments : {QStringList{"--open", "rig.521", "/data/gage.531"}, QStringList{}}) {
      QProcess& later = StartLater(arguments, folder.path());
      // Waits by running the event loop, which the running instance in this same thread needs in
      // order to answer. A blocking wait for the process would leave both sides stuck.
      QTRY_COMPARE(later.state(), QProcess::NotRunning);
      QCOMPARE(later.exitCode(), 0);
      QCOMPARE(QString::fromLocal8Bit(later.readAllStandardError()), QString(kHandedOverLine) + '\n');
    }
    // The relative name is resolved against the working folder of the later start, not that of the
    // running program; the absolute one arrives unchanged.
    QCOMPARE(taken, (QList<QStringList>{{folder.filePath("rig.521"), "/data/gage.531"}, {}}));
  }

  void WhatALeftSocketAndLockOfAnEndedProgramHoldIsTakenOver() {
    {
      // An ordinary file stands where the socket has to go, so the start must clear the path
      // before it can listen.
      QFile socket(place_->socket);
      QVERIFY(socket.open(QIODevice::WriteOnly));
      // The lock of a program that has ended: its pid no longer runs.
      const pid_t ended = ::fork();
      // _exit skips the exit handlers and buffers copied from the parent.
      if (ended == 0) ::_exit(0);
      // Reaping the child matters: until then it stays a zombie, and its pid would still count as
      // existing.
      QCOMPARE(::waitpid(ended, nullptr, 0), ended);
      QFile lock(place_->lock);
      QVERIFY(lock.open(QIODevice::WriteOnly));
      // The layout is that of QLockFile: pid, program name and host name, each on its own line.
      // The host has to be this one, because a pid says nothing about a process on another
      // machine.
      lock.write(QByteArray::number(ended) + "\nkelvo500\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    SingleInstance running;
    const SingleInstance::Start start = running.HandToRunning({});
    QCOMPARE(start.outcome, SingleInstance::Outcome::kRun);
    QCOMPARE(start.message, QString());
    bool handed = false;
    running.SetTaker([&handed](const QStringList&) { return handed = true; });
    // The outcome alone would not show that the socket works, so a real later start has to get its
    // file through.
    QProcess& later = StartLater({"--open", "/data/rig.521"});
    QTRY_COMPARE(later.state(), QProcess::NotRunning);
    QCOMPARE(later.exitCode(), 0);
    QVERIFY(handed);
  }

  void TheRunningOneEndedSoTheNextIsTheProgram() {
    { SingleInstance running; QCOMPARE(running.HandToRunning({}).outcome, SingleInstance::Outcome::kRun); }
    QProcess& next = StartLater({"--open", "/data/rig.521"});
    QTRY_COMPARE(next.state(), QProcess::NotRunning);
    // The client exits with 3 here, as opposed to the 0 of a start that handed its files over.
    QCOMPARE(next.exitCode(), 3);
  }

  // The lock is held as a running program holds it; at the socket, a program that does
  // not reply as it should. The start gives up within the reply time and names the pid.
  void ARunningOneThatDoesNotTakeTheFilesFailsTheStart_data() {
    QTest::addColumn<QByteArray>("reply");  // empty: accepts, reads and closes at once
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("said");
    // QLocalServer accepts from the event loop, which stands still while the start blocks this
    // thread. The connection is made, but nobody answers.
    QTest::newRow("never accepts") << QByteArray() << false << "not answering";
    QTest::newRow("closes without a reply") << QByteArray() << true << "not answering";
    QTest::newRow("replies garbage") << QByteArray("XYZ") << true << "not answering";
    QTest::newRow("has too many files waiting") << QByteArray(1, hand_over::kBusy) << true << "too many files waiting";
  }
  void ARunningOneThatDoesNotTakeTheFilesFailsTheStart() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, listening);
    QFETCH(QString, said);
    // The lock is taken by this very process, which is why the message is expected to name
    // getpid().
    QLockFile held(place_->lock);
    QVERIFY(held.tryLock(0));
    QLocalServer silent;
    std::unique_ptr<ScriptedListener> scripted;
    if (listening) {
      scripted = std::make_unique<ScriptedListener>(place_->socket, reply);
      QVERIFY(scripted->Ok());
    } else {
      QVERIFY(silent.listen(place_->socket));
    }
    SingleInstance later;
    const SingleInstance::Start start = later.HandToRunning({"/data/rig.521"});
    QCOMPARE(start.outcome, SingleInstance::Outcome::kFailed);
    QVERIFY2(start.message.contains(said), qPrintable(start.message));
    QVERIFY2(start.message.contains(QStringLiteral("(pid %1)").arg(::getpid())), qPrintable(start.message));
    // A start that fails must leave the socket in place, as it belongs to the program holding the
    // lock.
    QVERIFY(QFileInfo::exists(place_->socket));
  }

  // init() has removed the socket, so there is nothing to connect to, and the pid can come only
  // from the lock.
  void ALockHeldWithNoOneListeningFailsTheStartWithTheHoldersPid() {
    QLockFile held(place_->lock);
    QVERIFY(held.tryLock(0));
    SingleInstance later;
    const SingleInstance::Start start = later.HandToRunning({"/data/rig.521"});
    QCOMPARE(start.outcome, SingleInstance::Outcome::kFailed);
    QVERIFY2(start.message.contains(QStringLiteral("(pid %1) is running on this display but not answering")
                                        .arg(::getpid())),
             qPrintable(start.message));
  }

  // The parser alone, so that each of its checks is the one that refuses.
  void TheParserRefusesWhatIsNotExactlyTheDeclaredPayload_data() {
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<hand_over::Parse>("parsed");
    const QByteArray one = Message({"/data/rig.521"});
    QTest::newRow("one file") << one << hand_over::Parse::kComplete;
    // The explicit size counts the final NUL: "/data/x.521" has 11 characters, which makes 12
    // bytes.
    QTest::newRow("a file more after the length") << one + QByteArray("/data/x.521\0", 12) << hand_over::Parse::kCorrupt;
    QTest::newRow("one NUL after the length") << one + QByteArray(1, '\0') << hand_over::Parse::kCorrupt;
    QTest::newRow("no final NUL") << Header(4) + QByteArray("/abc") << hand_over::Parse::kCorrupt;
    // The 7 bytes match the declared length and the first name is complete, so the refusal must
    // come from the missing NUL after /bcd.
    QTest::newRow("the last name without its NUL") << Header(7) + QByteArray("/a\0/bcd", 7) << hand_over::Parse::kCorrupt;
    // The payload is declared as 14 bytes, 13 for the name and one for its NUL, and 13 are there.
    // That is incomplete rather than corrupt, because the last byte may still arrive.
    QTest::newRow("a NUL short of the length") << one.chopped(1) << hand_over::Parse::kIncomplete;
  }
  void TheParserRefusesWhatIsNotExactlyTheDeclaredPayload() {
    QFETCH(QByteArray, received);
    QFETCH(hand_over::Parse, parsed);
    // The marker shows whether the parser writes to its output: it may do so only for a complete
    // message.
    QStringList files{"untouched"};
    QCOMPARE(hand_over::ParseMessage(received, &files), parsed);
    QCOMPARE(files, parsed == hand_over::Parse::kComplete ? QStringList{"/data/rig.521"} : QStringList{"untouched"});
  }

  // However long a program has run, its lock is its own: a start never takes it over by
  // its age (and the running one's socket with it), also where no native lock backs the
  // file, as on some network file systems.
  void ALockOfARunningProgramNeverGoesStaleByAge_data() {
    QTest::addColumn<int>("age_seconds");
    QTest::newRow("taken just now") << 0;
    // QLockFile by default calls a lock stale after 30 seconds, so 60 is already past that limit.
    QTest::newRow("taken a minute ago") << 60;
    QTest::newRow("taken a year ago") << 365 * 24 * 3600;
  }
  void ALockOfARunningProgramNeverGoesStaleByAge() {
    QFETCH(int, age_seconds);
    QByteArray holder;  // what this running process writes into a lock
    {
      // A real QLockFile supplies the content, read while it is held. The end of the block
      // releases the lock and removes the file.
      QLockFile taken(place_->lock);
      QVERIFY(taken.tryLock(0));
      QFile written(place_->lock);
      QVERIFY(written.open(QIODevice::ReadOnly));
      holder = written.readAll();
    }
    // Written back through a plain QFile, the lock names a live process but has no native lock
    // behind it.
    QFile lock(place_->lock);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(holder);
    // The bytes must be on the file before its time is set, since a later write would move the
    // modification time back to now.
    QVERIFY(lock.flush());
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-age_seconds), QFileDevice::FileModificationTime));
    lock.close();

    SingleInstance later;
    const SingleInstance::Start start = later.HandToRunning({"/data/rig.521"});
    QCOMPARE(start.outcome, SingleInstance::Outcome::kFailed);
    QVERIFY2(start.message.contains(QStringLiteral("(pid %1)").arg(::getpid())), qPrintable(start.message));
    QVERIFY(QFileInfo::exists(place_->lock));
  }

  // Another user listens at the socket (here: a child that has become nobody). The
  // start hands nothing over, leaves the socket alone and runs on its own.
  void AListenerOfAnotherUserIsNotHandedTheFiles() {
    // Becoming another user takes root, so the test is skipped elsewhere.
    if (::geteuid() != 0) QSKIP("needs root to start a listener as another user");
    QLockFile held(place_->lock);
    QVERIFY(held.tryLock(0));
    // The address is built before the fork, which leaves the child with nothing but system calls.
    const sockaddr_un address = test::LocalAddress(place_->socket);
    // Through ready the child reports that it listens; finish keeps it alive until the parent
    // closes its end.
    int ready[2];
    int finish[2];
    QCOMPARE(::pipe(ready), 0);
    QCOMPARE(::pipe(finish), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      ::close(finish[1]);
      // Bound here while root, then listening as nobody: the peer's credentials are
      // those of listen().
      const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
      // Root does the bind, because nobody could not create a file in the private folder. The
      // group is changed before the user, as the right to change it is gone once setuid has taken
      // effect.
      const bool ok = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                      ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::listen(listener, 4) == 0;
      (void)::write(ready[1], ok ? "y" : "n", 1);
      // This read ends when the last writing end of finish is closed. The child has closed its own
      // copy above, or it would wait on itself.
      char end;
      (void)::read(finish[0], &end, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(finish[0]);
    char answer = 0;
    // Blocks until the child has reported, so the start below cannot run before somebody listens.
    QCOMPARE(::read(ready[0], &answer, 1), ssize_t{1});
    QCOMPARE(answer, 'y');

    SingleInstance later;
    // The result is checked after the child has been ended and reaped, since a failing check
    // returns at once and would leave it behind.
    const SingleInstance::Start start = later.HandToRunning({"/data/rig.521"});
    ::close(finish[1]);
    ::waitpid(child, nullptr, 0);
    QCOMPARE(start.outcome, SingleInstance::Outcome::kRun);
    QVERIFY2(start.message.contains("is not this user's"), qPrintable(start.message));
    QVERIFY(QFileInfo::exists(place_->socket));
  }

  // What a later start may send, byte for byte, and what the running one does with it.
  void TheRunningOneTakesOnlyAWholeWellFormedMessage_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("accepted");  // taken and acknowledged, else dropped unanswered
    QTest::addColumn<QStringList>("files");
    const QByteArray two = Message({"/data/rig.521", "/data/gage.531"});
    QTest::newRow("two files") << two << true << QStringList{"/data/rig.521", "/data/gage.531"};
    QTest::newRow("no files") << Message({}) << true << QStringList{};
    QTest::newRow("a name in UTF-8") << Message({"/data/Prüfstand.521"}) << true << QStringList{"/data/Prüfstand.521"};
    QTest::newRow("wrong magic") << QByteArray("GET / HTTP/1.0\r\n\r\n") << false << QStringList{};
    QTest::newRow("old stream of a list") << QByteArray("\x00\x00\x00\x01\x00\x00\x00\x02/x", 10) << false << QStringList{};
    // Just one byte above the bound, and with no payload, so the header alone has to be enough for
    // a refusal.
    QTest::newRow("length beyond the bound") << Header(hand_over::kMaxPayloadBytes + 1) << false << QStringList{};
    QTest::newRow("bytes after the message") << two + "more" << false << QStringList{};
    QTest::newRow("a name after the message") << two + QByteArray("/data/x.521\0", 12) << false << QStringList{};
    QTest::newRow("a relative name") << Header(8) + QByteArray("rig.521\0", 8) << false << QStringList{};
    // The three bytes are the name "/", its NUL, and a second NUL that ends an empty name.
    QTest::newRow("an empty name") << Header(3) + QByteArray("/\0\0", 3) << false << QStringList{};
    // Names are the system's bytes, UTF-8 or not.
    QTest::newRow("a name not in UTF-8") << Header(4) + QByteArray("/\xff\xfe\0", 4) << true
                                         << QStringList{PathFromBytes("/\xff\xfe")};
    QTest::newRow("a name without its end") << Header(4) + QByteArray("/abc", 4) << false << QStringList{};
    QTest::newRow("only part of the header") << two.left(10) << false << QStringList{};
    // Fewer bytes arrive than were declared and no more follow, so the running program has to give
    // up waiting by itself.
    QTest::newRow("only part of the names") << two.chopped(5) << false << QStringList{};
  }
  void TheRunningOneTakesOnlyAWholeWellFormedMessage() {
    QFETCH(QByteArray, sent);
    QFETCH(bool, accepted);
    QFETCH(QStringList, files);
    RunningInstance running;
    QVERIFY(running.Runs());
    const QList<QStringList>& taken = running.Taken();

    QLocalSocket client;
    client.connectToServer(place_->socket);
    // The kernel completes the connection from the listen queue, so this succeeds before the
    // server in the same thread has accepted.
    QVERIFY(client.waitForConnected(1000));
    client.write(sent);
    // Partial messages too end within a short time.
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 5000);
    QCOMPARE(client.readAll(), accepted ? QByteArray(1, hand_over::kQueued) : QByteArray());
    // An accepted message without files counts as one empty list, which differs from nothing taken
    // at all.
    QCOMPARE(taken, accepted ? QList<QStringList>{files} : QList<QStringList>{});
  }

  void ARunningOneWithTooManyFilesWaitingSaysSo() {
    SingleInstance running;
    QCOMPARE(running.HandToRunning({}).outcome, SingleInstance::Outcome::kRun);
    // A taker that returns false refuses the files, and the refusal travels back as kBusy instead
    // of kQueued.
    running.SetTaker([](const QStringList&) { return false; });
    QLocalSocket client;
    client.connectToServer(place_->socket);
    QVERIFY(client.waitForConnected(1000));
    client.write(Message({"/data/rig.521"}));
    QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(client.readAll(), QByteArray(1, hand_over::kBusy));
  }

  // Every file that a message can carry is sent, in as many messages as it takes.
  void EveryFileThatFitsIsSent_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<qsizetype>("messages");
    QTest::addColumn<QStringList>("sent");
    QStringList most;
    for (int n = 0; n < hand_over::kMaxFiles; ++n) most << QStringLiteral("/data/rig%1.521").arg(n);
    // The '/' and kMaxPathBytes - 1 letters make exactly the longest path allowed; the row with
    // one more 'a' is a byte over.
    const QString longest = '/' + QString(hand_over::kMaxPathBytes - 1, 'a');
    const QString not_utf8 = PathFromBytes("/data/\xff\xfe.521");
    QTest::newRow("the most files") << most << qsizetype{1} << most;
    // The file beyond kMaxFiles goes into a second message, and the order holds across both.
    QTest::newRow("one file too many") << (most + QStringList{"/data/one-more.521"}) << qsizetype{2}
                                       << (most + QStringList{"/data/one-more.521"});
    QTest::newRow("a relative name") << QStringList{"rig.521", "/data/gage.531"} << qsizetype{1}
                                     << QStringList{"/data/gage.531"};
    QTest::newRow("the longest name") << QStringList{longest} << qsizetype{1} << QStringList{longest};
    QTest::newRow("a name too long") << QStringList{longest + 'a', "/data/gage.531"} << qsizetype{1}
                                     << QStringList{"/data/gage.531"};
    QTest::newRow("no files") << QStringList{} << qsizetype{1} << QStringList{};
    QTest::newRow("a name not in UTF-8") << QStringList{not_utf8} << qsizetype{1} << QStringList{not_utf8};
  }
  void EveryFileThatFitsIsSent() {
    QFETCH(QStringList, files);
    QFETCH(qsizetype, messages);
    QFETCH(QStringList, sent);
    const QList<QByteArray> encoded = hand_over::EncodeAll(files);
    QCOMPARE(encoded.size(), messages);
    QStringList parsed;
    // Each message has to parse on its own. The parts are joined in order, so a lost, doubled or
    // moved name shows in the final comparison.
    for (const QByteArray& message : encoded) {
      QVERIFY(message.size() <= hand_over::kMaxMessageBytes);
      QStringList part;
      QCOMPARE(hand_over::ParseMessage(message, &part), hand_over::Parse::kComplete);
      parsed << part;
    }
    QCOMPARE(parsed, sent);
  }

  // A later start with names it cannot hand over says which, and hands over the others;
  // a name that is not UTF-8 arrives as its bytes.
  void ALaterStartNamesWhatItCannotHandOverAndHandsOverTheRest() {
    RunningInstance running;
    QVERIFY(running.Runs());
    const QList<QStringList>& taken = running.Taken();
    QTemporaryDir folder;
    QProcess later;
    later.setWorkingDirectory(folder.path());
    // With the '/' in front, this is one byte longer than a path may be.
    const QString too_long = '/' + QString(hand_over::kMaxPathBytes, 'a');
    // Through the shell, so that the name's bytes reach the start as they are.
    later.start("/bin/sh", {"-c", "exec \"$0\" --open rig.521 '' \"$(printf '\\377\\376.521')\" \"$1\" /data/gage.531",
                            HAND_OVER_CLIENT, too_long});
    QTRY_COMPARE(later.state(), QProcess::NotRunning);
    const QString said = QString::fromLocal8Bit(later.readAllStandardError());
    QCOMPARE(later.exitCode(), 0);
    QVERIFY2(said.contains("not opening '': an empty file name"), qPrintable(said));
    QVERIFY2(said.contains("not opening " + too_long + ": "), qPrintable(said));
    QVERIFY2(said.contains(kHandedOverLine), qPrintable(said));
    const QString not_utf8 = PathFromBytes(QFile::encodeName(folder.path()) + "/\xff\xfe.521");
    // The empty and the overlong name are gone, and the remaining three keep their order in a
    // single list.
    QCOMPARE(taken, (QList<QStringList>{{folder.filePath("rig.521"), not_utf8, "/data/gage.531"}}));
    // Compares bytes as well, because two different byte strings could look equal as QStrings if
    // decoding had lost something.
    QCOMPARE(PathBytes(taken.front()[1]), QFile::encodeName(folder.path()) + "/\xff\xfe.521");
  }

 private:
  // Returns at once, without waiting for the process to run. The reference stays valid when later_
  // grows, because the vector holds pointers, and cleanup() ends the process.
  QProcess& StartLater(const QStringList& arguments, const QString& folder = QDir::tempPath()) {
    auto& process = later_.emplace_back(std::make_unique<QProcess>());
    process->setWorkingDirectory(folder);
    process->start(HAND_OVER_CLIENT, arguments);
    return *process;
  }

  std::optional<InstancePlace> place_;
  std::vector<std::unique_ptr<QProcess>> later_;
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
