/*
 * Checks which device PortDevices picks for a port index, and what reaches the link and the stored
 * settings. The environment variable comes first, then the mapping in the settings, then the
 * default device. Index 0 stands for COM1, so index 1 pairs with QRV500_COM2 and the key
 * Comm/COM2. Tests that open a port first pass Assignments to Apply, since that is how the link
 * learns a mapping. Each test starts with cleared variables and new scratch settings.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

#include "scratch_settings.h"
#include "qrv500wcom.h"
#include "chassis/port_devices.h"
#include "port/window_settings.h"

using namespace kelvo;

namespace {

// A pseudo-terminal for the link to open; its terminal side stays open here too.
struct Pty {
  // If openpty fails, path stays empty and both descriptors stay -1.
  Pty() {
    char name[256] = {};
    if (openpty(&master, &terminal, name, nullptr, nullptr) == 0) path = QString::fromLatin1(name);
  }
  ~Pty() {
    close(master);
    close(terminal);
  }
  // The link opens its devices exclusively.
  bool HeldExclusively() const {
    // Exclusive mode belongs to the terminal, not to one descriptor, so the link's setting can be
    // read through the descriptor held here.
    int exclusive = 0;
    return ioctl(terminal, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
  }
  int master = -1;
  int terminal = -1;
  QString path;
};

}  // namespace

class PortDevicesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    test::ClearComVariables();
    // Replaces the settings of the previous test or data row; settings_ must be set again
    // afterwards, as it points into the old object.
    scratch_ = std::make_unique<test::ScratchSettings>();
    settings_ = &scratch_->Get();
  }

  void TheEnvironmentWinsOverTheSettings_data() {
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<QString>("mapped");
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("assigned");
    // With nothing set, COM2 still gets an assignment, one with an empty device; the default path
    // comes from DeviceFor.
    QTest::newRow("default") << QByteArray() << QString() << "/dev/ttyS1" << true;
    QTest::newRow("mapped") << QByteArray() << "/dev/ttyUSB0" << "/dev/ttyUSB0" << true;
    QTest::newRow("network line") << QByteArray() << "rfc2217://lab:2217" << "rfc2217://lab:2217" << true;
    // An index set by the environment gets no assignment at all, so the link is left to its
    // variable.
    QTest::newRow("environment") << QByteArray("/dev/pts/3") << QString() << "/dev/pts/3" << false;
    QTest::newRow("environment over mapping") << QByteArray("/dev/pts/3") << "/dev/ttyUSB0" << "/dev/pts/3" << false;
  }
  void TheEnvironmentWinsOverTheSettings() {
    QFETCH(QByteArray, environment);
    QFETCH(QString, mapped);
    QFETCH(QString, device);
    QFETCH(bool, assigned);
    if (!environment.isEmpty()) qputenv("QRV500_COM2", environment);
    if (!mapped.isEmpty()) settings_->setValue("Comm/COM2", mapped);
    PortDevices devices(*settings_);
    QCOMPARE(devices.DeviceFor(1), device);
    QCOMPARE(devices.IsSetByEnvironment(1), !assigned);

    const auto assignments = devices.Assignments();
    const auto com2 = std::find_if(assignments.begin(), assignments.end(),
                                   [](const DeviceAssignment& a) { return a.index == 1; });
    QCOMPARE(com2 != assignments.end(), assigned);
    // Only an assigned row may dereference com2, which is the end iterator otherwise. The expected
    // text is the mapping and not the device, hence empty in the default row.
    if (assigned) QCOMPARE(QString::fromLocal8Bit(com2->device), mapped);
  }

  // The link learns the mapping from the program, not through the environment.
  void AnAppliedMappingIsWhatTheNextOpenOpens() {
    Pty mapped;
    PortDevices devices(*settings_);
    devices.SetMapped(1, mapped.path);
    PortDevices::Apply(devices.Assignments());
    QVERIFY(!qEnvironmentVariableIsSet("QRV500_COM2"));
    QCOMPARE(InitializeQRV500Communication(1), 0);
    // Finding this very terminal locked shows that the link opened the mapped path, and not merely
    // some device that works.
    QVERIFY(mapped.HeldExclusively());
    QCOMPARE(TerminateQRV500Communication(), 0);

    // Without the mapping the index opens what its variable names.
    qputenv("QRV500_COM2", "/nonexistent/kelvo-com2");
    devices.SetMapped(1, QString());
    PortDevices::Apply(devices.Assignments());
    QCOMPARE(InitializeQRV500Communication(1), -14);
    TerminateQRV500Communication();
    qunsetenv("QRV500_COM2");
  }

  // If Apply exported the mapping as a variable, the removed /dev/ttyUSB3 would live on as an
  // environment setting and win over the default.
  void AMappingMadeLaterIsNotTakenForTheEnvironment() {
    settings_->setValue("Comm/COM1", "/dev/ttyUSB3");
    PortDevices devices(*settings_);
    PortDevices::Apply(devices.Assignments());
    devices.SetMapped(0, QString());
    PortDevices::Apply(devices.Assignments());
    QVERIFY(!qEnvironmentVariableIsSet("QRV500_COM1"));
    QCOMPARE(devices.DeviceFor(0), QStringLiteral("/dev/ttyS0"));
  }

  void SettingTheDefaultRemovesTheMapping() {
    PortDevices devices(*settings_);
    // Index 3 is COM4. The blanks around the name are trimmed before it is stored.
    devices.SetMapped(3, "  /dev/ttyACM0 ");
    QCOMPARE(settings_->value("Comm/COM4").toString(), QStringLiteral("/dev/ttyACM0"));
    // The default for this index is expressed by having no key, so choosing it removes the stored
    // one.
    devices.SetMapped(3, "/dev/ttyS3");
    QVERIFY(!settings_->contains("Comm/COM4"));
  }

  // The tool reads the window's settings without Qt: what QSettings writes at the place
  // both programs name is what the tool's reader finds, for any device name a user types.
  void TheToolReadsTheMappingsAsTheWindowWritesThem() {
    namespace docs = qrv500::documents;
    // Each name strains the file format differently: brackets and colons, separators and outer
    // blanks, a quote with a backslash and a hash, and characters beyond ASCII.
    const std::array<QString, kComPortCount> names{
        QStringLiteral("tcp://[::1]:4001"),
        QStringLiteral(" /dev/serial/by-id/usb a,b;c=d "),
        QStringLiteral("/dev/quo\"te\\back#x"),
        QStringLiteral("/dev/ttyUSB\u00e9\u4e2d")};
    {
      QSettings written{QString::fromLatin1(docs::kSettingsOrganization),
                        QString::fromLatin1(docs::kSettingsApplication)};
      written.clear();
      // Puts another group into the file, which the reader has to tell apart from the Comm keys.
      written.setValue("Recent File List/File1", "/x.521");
      PortDevices devices(written);
      for (int index = 0; index < kComPortCount; ++index) devices.SetMapped(index, names[index]);
      written.setValue("Comm/Port", 2);
      // Writes the file out before the tool's reader opens it.
      written.sync();
      // Both sides must name the same file, or the comparison below would read something else.
      QCOMPARE(written.fileName(), QString::fromStdString(docs::WindowSettingsPath().string()));
    }
    const docs::WindowSettings read = docs::ReadWindowSettings();
    QCOMPARE(read.port, std::optional<int>(2));
    // Names come back without their outer blanks, which SetMapped removed; those inside must
    // survive.
    for (int index = 0; index < kComPortCount; ++index)
      QCOMPARE(QString::fromStdString(read.devices[index]), names[index].trimmed());
  }

  void FindsSerialAdaptersInNumericOrder() {
    QTemporaryDir dev;
    // The folder must exist before the by-id file can be created in it.
    QVERIFY(QDir(dev.path()).mkpath("serial/by-id"));
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS0", "null", "ttyAMA0", "rfcomm1",
                             "serial/by-id/usb-FTDI_FT232R-if00-port0"}) {
      // Ordinary files are enough here, so the search goes by name and not by device type. ttyS0
      // and null are there to be left out.
      QFile file(dev.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString root = dev.path() + '/';
    // Plain text order would put ttyUSB10 before ttyUSB2; the expected list has 2 before 10.
    QCOMPARE(PortDevices::FoundSerialDevices(dev.path()),
             (QStringList{root + "rfcomm1", root + "serial/by-id/usb-FTDI_FT232R-if00-port0",
                          root + "ttyACM0", root + "ttyAMA0", root + "ttyUSB2", root + "ttyUSB10"}));
  }

 private:
  std::unique_ptr<test::ScratchSettings> scratch_;
  // Borrowed from scratch_, and valid until the next init replaces it.
  QSettings* settings_ = nullptr;
};

QTEST_MAIN(PortDevicesTest)
#include "port_devices_test.moc"
