#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <errno.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <memory>
#include <vector>

#include "document_types.h"
#include "shell/instance/instance_place.h"

namespace {

constexpr char kHandedOverLine[] = "kelvo500 is already running on this display; the files were handed to it\n";

}  // namespace

// The program kelvo500 as a user starts it, headless: its simulated chassis, and the
// hand-over of files from a second start.
class Kelvo500ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // A simulator whose program ends comes to this test, which can then see it reaped.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }

  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    QDir home(home_->path());
    QVERIFY(home.mkdir("runtime"));
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* display : {":1", ":2"}) {
      QVERIFY(home.mkpath(ConfigOf(display) + "/Quillfern Technologies"));
      // A port is stored, so that the first start asks nothing.
      QFile settings(SettingsPath(display));
      QVERIFY(settings.open(QIODevice::WriteOnly));
      settings.write("[Comm]\nPort=0\n");
    }
  }

  void cleanup() {
    for (auto& program : programs_) {
      program->kill();
      program->waitForFinished();
    }
    programs_.clear();
    home_.reset();
  }

  void SimulateStartsASimulatorThatEndsWithTheProgram() {
    QProcess& program = Start({"--simulate", "--rack", "0:0=521,0:1=531"});
    QTRY_VERIFY(Listening());
    pid_t simulator = 0;
    QTRY_VERIFY((simulator = SimulatorOf(program)) > 0);

    program.terminate();
    QTRY_COMPARE(program.state(), QProcess::NotRunning);
    QTRY_VERIFY_WITH_TIMEOUT(Reaped(simulator), 10000);
  }

  void ASecondStartHandsItsFilesToTheRunningOneAndEnds() {
    QProcess& running = Start({"--simulate"});
    QTRY_VERIFY(Listening());
    const QString file = QDir(home_->path()).filePath("rig.521");
    QVERIFY(qrv500::documents::NewDocument(521)->OnSaveDocument(file.toStdString()).ok());

    QProcess& second = Start({"--open", "rig.521"});
    QTRY_COMPARE(second.state(), QProcess::NotRunning);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(second.readAllStandardError()), QString(kHandedOverLine));
    // The running one opened it: it is first in its recent files.
    QTRY_VERIFY(ReadSettings().contains(file));
    QCOMPARE(running.state(), QProcess::Running);
  }

  // Two logins of one user (here: two X displays) each have their own program; a start
  // on a screen of the first display hands its file to the first.
  void EachDisplayHasAProgramOfItsOwn() {
    QProcess& first = Start({"--simulate"}, {}, ":1");
    QTRY_VERIFY(Listening(":1"));
    QProcess& second = Start({"--simulate"}, {}, ":2");
    QTRY_VERIFY(Listening(":2"));
    const QString file = QDir(home_->path()).filePath("rig.521");
    QVERIFY(qrv500::documents::NewDocument(521)->OnSaveDocument(file.toStdString()).ok());

    QProcess& later = Start({"--open", "rig.521"}, {}, ":1.0");
    QTRY_COMPARE(later.state(), QProcess::NotRunning);
    QCOMPARE(later.exitCode(), 0);
    QTRY_VERIFY(ReadSettings(":1").contains(file));
    QVERIFY(!ReadSettings(":2").contains(file));
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(second.state(), QProcess::Running);
  }

  // A program that holds its socket but does not answer (stopped here, as one stuck in
  // its close is): a later start says so, names it, and fails.
  void AStartFailsWhenTheRunningOneDoesNotAnswer() {
    QProcess& running = Start({"--simulate"});
    QTRY_VERIFY(Listening());
    QCOMPARE(::kill(static_cast<pid_t>(running.processId()), SIGSTOP), 0);
    QProcess& later = Start({"--open", "rig.521"});
    QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 10000);
    ::kill(static_cast<pid_t>(running.processId()), SIGCONT);
    QCOMPARE(later.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(later.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("(pid %1)").arg(running.processId())) && said.contains("not answering"),
             qPrintable(said));
    QVERIFY2(said.count('\n') == 1, qPrintable(said));
  }

  // A program killed outright leaves its socket and lock: the next start is the program.
  void TheStartAfterAKilledProgramIsTheProgram() {
    QProcess& killed = Start({"--simulate"});
    QTRY_VERIFY(Listening());
    killed.kill();
    QTRY_COMPARE(killed.state(), QProcess::NotRunning);

    QProcess& next = Start({"--simulate"});
    QTRY_COMPARE(LockHolder(), next.processId());
    QProcess& later = Start({});
    QTRY_COMPARE(later.state(), QProcess::NotRunning);
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(later.readAllStandardError()), QString(kHandedOverLine));
    QCOMPARE(next.state(), QProcess::Running);
  }

  void ABareFileNameOpensNothingAndSaysSo() {
    Start({"--simulate"});
    QTRY_VERIFY(Listening());
    const QString file = QDir(home_->path()).filePath("rig.521");
    QVERIFY(qrv500::documents::NewDocument(521)->OnSaveDocument(file.toStdString()).ok());

    QProcess& second = Start({"rig.521"});
    QTRY_COMPARE(second.state(), QProcess::NotRunning);
    QCOMPARE(second.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(second.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    // The notice, then the hand-over of no files.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.front().contains("--open"), qPrintable(lines.front()));
    QCOMPARE(lines.back() + '\n', QString(kHandedOverLine));
    QVERIFY(!ReadSettings().contains(file));
  }

  // A terminal with no display still gets the options.
  void HelpNeedsNoDisplay() {
    QProcess& program = Start({"--help"}, {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"});
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(program.readAllStandardOutput());
    for (const char* option : {"--simulate", "--rack", "--open"})
      QVERIFY2(help.contains(option), qPrintable(help));
  }

 private:
  // Each display's programs have settings of their own, to tell which one opened a file.
  static QString ConfigOf(const QString& display) {
    return QStringLiteral("config-") + kelvo::InstanceKey(DisplayOnly(display));
  }
  static QProcessEnvironment DisplayOnly(const QString& display) {
    QProcessEnvironment environment;
    environment.insert("DISPLAY", display);
    return environment;
  }
  QString SettingsPath(const QString& display = ":1") const {
    return QDir(home_->path()).filePath(ConfigOf(display) + "/Quillfern Technologies/Kelvora QRV-500.conf");
  }
  QString ReadSettings(const QString& display = ":1") const {
    QFile settings(SettingsPath(display));
    return settings.open(QIODevice::ReadOnly) ? QString::fromUtf8(settings.readAll()) : QString();
  }
  bool Listening(const QString& display = ":1") const {
    return QFileInfo::exists(QDir(home_->path())
                                 .filePath(QStringLiteral("runtime/kelvo500-%1.socket")
                                               .arg(kelvo::InstanceKey(DisplayOnly(display)))));
  }

  qint64 LockHolder() const {
    QFile lock(QDir(home_->path())
                   .filePath(QStringLiteral("runtime/kelvo500-%1.socket.lock").arg(kelvo::InstanceKey(DisplayOnly(":1")))));
    return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : 0;
  }

  // unset: variables taken out of the program's environment.
  QProcess& Start(const QStringList& arguments, const QStringList& unset = {}, const QString& display = ":1") {
    auto program = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", QDir(home_->path()).filePath(ConfigOf(display)));
    environment.insert("XDG_STATE_HOME", QDir(home_->path()).filePath("state"));
    environment.remove("KELVO500_JOURNAL");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("DISPLAY", display);
    environment.insert("XDG_RUNTIME_DIR", QDir(home_->path()).filePath("runtime"));
    for (int n = 1; n <= 4; ++n) environment.remove(QStringLiteral("QRV500_COM%1").arg(n));
    for (const QString& name : unset) environment.remove(name);
    program->setProcessEnvironment(environment);
    program->setWorkingDirectory(home_->path());
    program->start(KELVO500_PROGRAM, arguments);
    programs_.push_back(std::move(program));
    return *programs_.back();
  }

  // The simulator that program started, once it runs: its only child.
  static pid_t SimulatorOf(const QProcess& program) {
    const qint64 pid = program.processId();
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> pids = children.readAll().trimmed().split(' ');
    return pids.size() == 1 ? pids.front().toInt() : 0;
  }

  // Ended and reaped, by this test (the program died first) or by the program.
  static bool Reaped(pid_t pid) {
    const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
    return reaped == pid || (reaped < 0 && errno == ECHILD);
  }

  std::unique_ptr<QTemporaryDir> home_;
  std::vector<std::unique_ptr<QProcess>> programs_;
};

QTEST_MAIN(Kelvo500ProgramTest)
#include "kelvo500_program_test.moc"
