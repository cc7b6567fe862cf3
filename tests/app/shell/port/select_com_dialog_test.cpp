/*
 * Exercises SelectComDialog on its own: which port it reports, which device it stores for each
 * port, and how it is laid out. Each test builds a PortDevices over scratch settings and a dialog
 * over that, acts on the widgets as a user would, and often closes it through End. The checks then
 * look at the dialog's port index and result, or at what reached the settings. Environment
 * variables count as well, since they take precedence over stored devices, so init clears them
 * before each test.
 */
#include <QComboBox>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "scratch_settings.h"
#include "chassis/port_devices.h"
#include "shell/port/select_com_dialog.h"

using namespace kelvo;

namespace {

// The ways a user can leave the dialog; OK accepts it, the other two reject it.
enum class Ending { kOk, kEscape, kCloseBox };

// Finds a port's radio button by its text, so index 2 looks for the name ComName(2) gives. Returns
// null when no button has that text.
QRadioButton* Button(QDialog& dialog, int index) {
  for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
    if (button->text() == PortDevices::ComName(index)) return button;
  return nullptr;
}

// Gives the index of the checked port, or -1 if none is checked. It expects a button for each of
// the kComPortCount ports.
int CheckedIndex(QDialog& dialog) {
  for (int index = 0; index < kComPortCount; ++index)
    if (Button(dialog, index)->isChecked()) return index;
  return -1;
}

void End(QDialog& dialog, Ending ending) {
  switch (ending) {
    case Ending::kOk:
      dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      break;
    case Ending::kEscape:
      QTest::keyClick(&dialog, Qt::Key_Escape);
      break;
    // close() sends the same close event as the window's close box, which QDialog treats as a
    // rejection.
    case Ending::kCloseBox:
      dialog.close();
      break;
  }
}

}  // namespace

// Lets an Ending be a column of a test table.
Q_DECLARE_METATYPE(Ending)

class SelectComDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Variables left in the environment would fix a port's device and disable its box, so they are
  // cleared before a test builds its dialog. Fresh settings keep one test's stored devices from
  // the next.
  void init() {
    test::ClearComVariables();
    scratch_ = std::make_unique<test::ScratchSettings>();
    settings_ = &scratch_->Get();
  }

  void HasOnlyTheFourPortsAndOk() {
    PortDevices devices(*settings_);
    SelectComDialog dialog(devices);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select COM"));
    QCOMPARE(dialog.findChildren<QRadioButton*>().size(), kComPortCount);
    // The single push button is OK, so rejecting the dialog is left to Esc and the close box.
    QCOMPARE(dialog.findChildren<QPushButton*>().size(), 1);
    QCOMPARE(dialog.PortIndex(), -1);
  }

  // Each row sets a port index, may click another port, and ends the dialog. OK must report the
  // checked button, and a rejection must report the index from before.
  void TakesTheChoiceOnOkOnly_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("click");  // -1: no click
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<int>("checked_at_show");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("result");
    QTest::newRow("new dialog, OK with nothing selected") << -1 << -1 << Ending::kOk << -1 << -1 << int(QDialog::Accepted);
    QTest::newRow("new dialog, COM3 and OK") << -1 << 2 << Ending::kOk << -1 << 2 << int(QDialog::Accepted);
    QTest::newRow("preselected COM2 kept by OK") << 1 << -1 << Ending::kOk << 1 << 1 << int(QDialog::Accepted);
    QTest::newRow("preselected COM2, COM4 and OK") << 1 << 3 << Ending::kOk << 1 << 3 << int(QDialog::Accepted);
    // COM4 is checked when Esc is pressed, yet the dialog goes back to reporting 1.
    QTest::newRow("Esc keeps the value before") << 1 << 3 << Ending::kEscape << 1 << 1 << int(QDialog::Rejected);
    QTest::newRow("close box keeps the value before") << 0 << 2 << Ending::kCloseBox << 0 << 0 << int(QDialog::Rejected);
    QTest::newRow("Esc on a new dialog keeps -1") << -1 << 0 << Ending::kEscape << -1 << -1 << int(QDialog::Rejected);
    // 7 has no button, so none is checked. Esc gives back the 7 unchanged, while OK in the next
    // row reads the buttons and reports -1.
    QTest::newRow("an index beyond COM4 selects none and survives Esc") << 7 << -1 << Ending::kEscape << -1 << 7 << int(QDialog::Rejected);
    QTest::newRow("an index beyond COM4 becomes the choice on OK") << 7 << -1 << Ending::kOk << -1 << -1 << int(QDialog::Accepted);
  }
  void TakesTheChoiceOnOkOnly() {
    QFETCH(int, before);
    QFETCH(int, click);
    QFETCH(Ending, ending);
    QFETCH(int, checked_at_show);
    QFETCH(int, after);
    QFETCH(int, result);
    PortDevices devices(*settings_);
    SelectComDialog dialog(devices);
    dialog.SetPortIndex(before);
    dialog.show();
    // Mouse clicks need a window that is really on screen, so the test waits for it to be exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Checked before the click, as it concerns what SetPortIndex alone selected.
    QCOMPARE(CheckedIndex(dialog), checked_at_show);
    if (click >= 0) QTest::mouseClick(Button(dialog, click), Qt::LeftButton);
    End(dialog, ending);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    QCOMPARE(dialog.PortIndex(), after);
  }

  // A typed device is written on OK and dropped on Esc; an empty kept stands for a port with
  // nothing stored.
  void ShowsAndKeepsEachPortsDevice_data() {
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QString>("kept");
    QTest::newRow("OK keeps a typed network line") << Ending::kOk << QStringLiteral("tcp://bench-7:4001");
    QTest::newRow("Esc forgets it") << Ending::kEscape << QString();
  }
  void ShowsAndKeepsEachPortsDevice() {
    QFETCH(Ending, ending);
    QFETCH(QString, kept);
    PortDevices devices(*settings_);
    SelectComDialog dialog(devices);
    dialog.show();
    // device2 is COM2, which has index 1 in DeviceFor below.
    auto* box = dialog.findChild<QComboBox*>("device2");
    QCOMPARE(box->currentText(), QStringLiteral("/dev/ttyS1"));
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "tcp://bench-7:4001");
    End(dialog, ending);
    // A missing key also reads as an empty string, which is what the Esc row expects.
    QCOMPARE(settings_->value("Comm/COM2").toString(), kept);
    // The PortDevices object must agree with the settings: with nothing stored it answers the
    // default, /dev/ttyS1.
    QCOMPARE(devices.DeviceFor(1), kept.isEmpty() ? QStringLiteral("/dev/ttyS1") : kept);
    // COM1 was left alone, so even OK must not write its default into the settings.
    QVERIFY(!settings_->contains("Comm/COM1"));
  }

  // When both are set, the environment's device is shown and the box is disabled. OK must leave
  // the stored /dev/ttyUSB0 as it was instead of saving the environment's value over it.
  void ADeviceSetInTheEnvironmentIsShownAndFixed() {
    qputenv("QRV500_COM3", "/dev/pts/42");
    settings_->setValue("Comm/COM3", "/dev/ttyUSB0");
    PortDevices devices(*settings_);
    SelectComDialog dialog(devices);
    auto* box = dialog.findChild<QComboBox*>("device3");
    QCOMPARE(box->currentText(), QStringLiteral("/dev/pts/42"));
    QVERIFY(!box->isEnabled());
    End(dialog, Ending::kOk);
    QCOMPARE(settings_->value("Comm/COM3").toString(), QStringLiteral("/dev/ttyUSB0"));
    qunsetenv("QRV500_COM3");
  }

  // With every device fixed (as --simulate does) the dialog offers no device to pick.
  void TheHintOffersOnlyWhatCanBeChanged() {
    // Builds new devices and a new dialog on each call, so the text reflects the variables as they
    // are at that moment. It gives an empty string if no label begins with the expected words.
    const auto hint = [this] {
      PortDevices devices(*settings_);
      SelectComDialog dialog(devices);
      for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().startsWith("Beside each port")) return label->text();
      return QString();
    };
    // One port is fixed and three can still be changed, so the hint must go on offering a choice.
    qputenv("QRV500_COM1", "/dev/pts/41");
    QVERIFY2(hint().contains("pick another serial device"), qPrintable(hint()));
    // Starts at 1 because COM1 is already set; after the loop no port is left to change.
    for (int index = 1; index < kComPortCount; ++index)
      qputenv(qPrintable(PortDevices::VariableName(index)), "/dev/pts/41");
    QVERIFY2(!hint().contains("pick"), qPrintable(hint()));
    // An empty hint would pass the check for "pick" above, so this one also proves that the label
    // was found.
    QVERIFY(hint().contains("environment"));
    test::ClearComVariables();
  }

  void ALongDevicePathShowsWholeWithItsPathAsTooltip() {
    const QString path = QStringLiteral(
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0");
    settings_->setValue("Comm/COM3", path);
    PortDevices devices(*settings_);
    SelectComDialog dialog(devices);
    dialog.show();
    // The field has its final width after the dialog is laid out and shown, so it is measured
    // after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* box = dialog.findChild<QComboBox*>("device3");
    QCOMPARE(box->currentText(), path);
    QCOMPARE(box->toolTip(), path);
    QLineEdit* field = box->lineEdit();
    QVERIFY2(field->width() >= field->fontMetrics().horizontalAdvance(path),
             qPrintable(QStringLiteral("%1 px for %2 px of text").arg(field->width())
                            .arg(field->fontMetrics().horizontalAdvance(path))));
    // In the drop-down list a path too long for its row loses its middle, so that both ends stay
    // readable.
    QCOMPARE(box->view()->textElideMode(), Qt::ElideMiddle);
    // Picking another entry must renew the tooltip, or it would go on showing the old path.
    box->setCurrentIndex(0);
    QCOMPARE(box->toolTip(), box->itemText(0));
  }

  // The two corners put the main window in different places, so a dialog with a fixed position
  // could not match both.
  void OpensCentredOnTheMainWindow_data() {
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("near the origin") << QPoint(20, 30);
    QTest::newRow("off to the right") << QPoint(300, 200);
  }
  void OpensCentredOnTheMainWindow() {
    QFETCH(QPoint, corner);
    QWidget main_window;
    main_window.setGeometry(QRect(corner, QSize(480, 360)));
    main_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main_window));
    PortDevices devices(*settings_);
    SelectComDialog dialog(devices, &main_window);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The available area leaves out panels and docks, and the dialog's whole frame must lie inside
    // it wherever the main window is.
    const QRect screen = main_window.screen()->availableGeometry();
    QVERIFY(screen.contains(dialog.frameGeometry()));
    // The distance between the two centres is summed over both axes and may be 2 at most, which
    // allows for rounding: 1,1 passes and 2,1 does not.
    const QPoint offset = dialog.frameGeometry().center() - main_window.frameGeometry().center();
    // Only the screen's edge may push it aside.
    if (screen.contains(QRect(QPoint(), dialog.frameGeometry().size())
                            .translated(main_window.frameGeometry().center() -
                                        QRect(QPoint(), dialog.frameGeometry().size()).center())))
      QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("off by %1,%2").arg(offset.x()).arg(offset.y())));
  }

 private:
  std::unique_ptr<test::ScratchSettings> scratch_;
  QSettings* settings_ = nullptr;
};

QTEST_MAIN(SelectComDialogTest)
#include "select_com_dialog_test.moc"
