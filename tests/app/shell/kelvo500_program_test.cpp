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
    QVERIFY(home.mkpath("config/Quillfern Technologies"));
    QVERIFY(home.mkdir("runtime"));
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A port is stored, so that the first start asks nothing.
    QFile settings(SettingsPath());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Comm]\nPort=0\n");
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
    // The running one opened it: it is first in its recent files.
    QTRY_VERIFY(ReadSettings().contains(file));
    QCOMPARE(running.state(), QProcess::Running);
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
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.front().contains("--open"), qPrintable(lines.front()));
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
  QString SettingsPath() const {
    return QDir(home_->path()).filePath("config/Quillfern Technologies/Kelvora QRV-500.conf");
  }
  QString ReadSettings() const {
    QFile settings(SettingsPath());
    return settings.open(QIODevice::ReadOnly) ? QString::fromUtf8(settings.readAll()) : QString();
  }
  bool Listening() const { return QFileInfo::exists(QDir(home_->path()).filePath("runtime/kelvo500.socket")); }

  // unset: variables taken out of the program's environment.
  QProcess& Start(const QStringList& arguments, const QStringList& unset = {}) {
    auto program = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", QDir(home_->path()).filePath("config"));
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
