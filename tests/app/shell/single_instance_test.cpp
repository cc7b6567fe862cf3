/*
 * Checks that one running program collects the files of later starts. HandToRunning returns false
 * when no one is there to take the files, and that object then listens; it returns true when they
 * were handed over, and the listener emits openRequested with them. The listening object must
 * therefore make its call first and stay alive.
 */
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "shell/single_instance.h"

using namespace kelvo;

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test, so a server name left by an earlier one cannot change who listens.
  void init() { QLocalServer::removeServer(SingleInstance::DefaultName()); }

  void TheFirstListensAndALaterStartHandsItsFilesOver() {
    SingleInstance running;
    QVERIFY(!running.HandToRunning({}));
    QSignalSpy requests(&running, &SingleInstance::openRequested);

    SingleInstance second;
    QVERIFY(second.HandToRunning({"/data/rig.521", "/data/gage.531"}));
    QTRY_COMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).toStringList(), (QStringList{"/data/rig.521", "/data/gage.531"}));

    SingleInstance third;
    // A start without files still reaches the listener, as a request with an empty list.
    QVERIFY(third.HandToRunning({}));
    QTRY_COMPARE(requests.count(), 2);
    QCOMPARE(requests.at(1).at(0).toStringList(), QStringList{});
  }

  void AnotherProcessHandsOverItsFilesAsAbsolutePaths() {
    SingleInstance running;
    QVERIFY(!running.HandToRunning({}));
    QSignalSpy requests(&running, &SingleInstance::openRequested);

    QTemporaryDir folder;
    QProcess client;
    client.setWorkingDirectory(folder.path());
    client.start(HAND_OVER_CLIENT, {"--open", "rig.521"});
    // The listener lives in this process, so its event loop must turn while the client runs; a
    // blocking wait for the client would stop it.
    QTRY_COMPARE(requests.count(), 1);
    QTRY_COMPARE(client.state(), QProcess::NotRunning);
    QCOMPARE(client.exitCode(), 0);
    QCOMPARE(requests.at(0).at(0).toStringList(), QStringList{folder.filePath("rig.521")});
  }

  void ASocketLeftByAnEndedProgramIsTakenOver() {
    {
      // A socket file that no one serves any more.
      QFile stale(SingleInstance::DefaultName());
      QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance running;
    QVERIFY(!running.HandToRunning({}));
    QSignalSpy requests(&running, &SingleInstance::openRequested);
    SingleInstance second;
    QVERIFY(second.HandToRunning({"/data/rig.521"}));
    QTRY_COMPARE(requests.count(), 1);
  }

  void TheRunningOneEndedSoTheNextListens() {
    {
      SingleInstance running;
      QVERIFY(!running.HandToRunning({}));
    }
    SingleInstance next;
    // The block's end destroyed the first object, so these files are not taken over and stay with
    // the caller.
    QVERIFY(!next.HandToRunning({"/data/rig.521"}));
  }
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
