// A Refresh's scan on the chassis worker, its line behind a fixed path: a device that has
// gone stops the scan with one message, and one swapped while idle costs nothing.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "chassis/chassis_line.h"
#include "chassis/chassis_scan_job.h"
#include "chassis/chassis_worker.h"
#include "chassis_at_fixed_path.h"

using namespace kelvo;

class ChassisScanJobTest : public QObject {
  Q_OBJECT

 private slots:
  void ALineThatFailsStopsTheScanOnce_data() {
    QTest::addColumn<bool>("back");        // the device is back before the scan
    QTest::addColumn<int>("findings");     // delivered
    QTest::addColumn<QString>("failure");  // %1: the device
    QTest::newRow("gone") << false << 0 << "The device %1 has gone.";
    QTest::newRow("swapped") << true << 16 << QString();
  }
  void ALineThatFailsStopsTheScanOnce() {
    QFETCH(bool, back);
    QFETCH(int, findings);
    QFETCH(QString, failure);
    QTemporaryDir folder;
    const std::string device = folder.filePath("ttyUSB0").toStdString();
    qrv500::test::ChassisAtFixedPath chassis(device, "0:1=521", 0);
    ChassisWorker worker;
    int opened = -1;
    worker.RunOnPort(this, QStringLiteral("open"),
                     [device](ChassisLine& line) { return line.Open(0, device, [] {}).status; },
                     [&opened](int status) { opened = status; });
    QTRY_COMPARE(opened, 0);

    chassis.Stop();
    if (back) chassis.Start();
    ChassisScanJob scan(worker);
    QSignalSpy found(&scan, &ChassisScanJob::found);
    QSignalSpy finished(&scan, &ChassisScanJob::finished);
    scan.Start({0}, 0);
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.front().front().toBool(), false);
    QCOMPARE(found.size(), findings);
    QCOMPARE(scan.Failure(), failure.arg(QString::fromStdString(device)));

    bool closed = false;
    worker.RunOnPort(this, QStringLiteral("close"), [](ChassisLine& line) { return line.Close(); },
                     [&closed](int) { closed = true; });
    QTRY_VERIFY(closed);
  }
};

QTEST_MAIN(ChassisScanJobTest)
#include "chassis_scan_job_test.moc"
