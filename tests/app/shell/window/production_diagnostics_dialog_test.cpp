/*
 * Drives the production diagnostics dialog against a simulated chassis and checks which mode
 * number ends up in a register of multiplexer 0. For each test row, init() seeds that register,
 * opens communication through the worker and shows a new dialog. A button press then travels from
 * the dialog through the worker to the chassis, where Mode() reads it back. The worker runs its
 * jobs apart from the test, so a check must first wait for it to go idle or for the dialog to
 * hide.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "chassis/chassis_worker.h"
#include "fake_translator.h"
#include "qrv500wcom.h"
#include "shell/window/production_diagnostics_dialog.h"
#include "simulated_chassis.h"
#include "worker_idle.h"

using namespace kelvo;

namespace {

enum class Closing { kOff, kEscape, kCloseBox };

constexpr std::uint8_t kDiagnosticModeRegister = 31;
// Differs from the modes 0 to 8 that the tests expect, so a register nobody wrote cannot pass for
// mode 0.
constexpr std::uint64_t kUntouched = 0xEE;

}  // namespace

// Lets QTest::addColumn and QFETCH carry the enum in a QVariant; the macro specialises a Qt
// template and so stands outside the namespace.
Q_DECLARE_METATYPE(Closing)

class ProductionDiagnosticsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    chassis_ = std::make_unique<qrv500::test::SimulatedChassis>();
    chassis_->With([](qrv500::sim::Chassis& c) { c.Multiplexer(0).SetRegister(kDiagnosticModeRegister, kUntouched); });
    worker_ = std::make_unique<ChassisWorker>();
    // Starts as a failure, so a result callback that never ran is caught by the comparison with 0.
    int opened = 1;
    worker_->Run(this, nullptr, {}, [] { return InitializeQRV500Communication(0); }, [&](int s) { opened = s; });
    QVERIFY(test::WaitUntilIdle(*worker_));
    QCOMPARE(opened, 0);
    dialog_ = std::make_unique<ProductionDiagnosticsDialog>(*worker_);
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
  }

  void cleanup() {
    // The dialog goes first because it was built on the worker; the worker must still run the
    // terminating job, and the chassis outlasts both.
    dialog_.reset();
    worker_->Run(nullptr, nullptr, {}, [] { return TerminateQRV500Communication(); }, {});
    QVERIFY(test::WaitUntilIdle(*worker_));
    worker_.reset();
    chassis_.reset();
  }

  void EachButtonSendsItsModeAndStaysOpen_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    QTest::newRow("A/D Zero") << "A/D Zero" << 1;
    QTest::newRow("A/D Max") << "A/D Max" << 2;
    QTest::newRow("A/D Off") << "A/D Off" << 3;
    QTest::newRow("Gain 1") << "Gain 1" << 4;
    QTest::newRow("Gain 10") << "Gain 10" << 5;
    QTest::newRow("Oscillator 1kHz") << "Oscillator 1kHz" << 6;
    QTest::newRow("Oscillator 2kHz") << "Oscillator 2kHz" << 7;
    QTest::newRow("Oscillator Off") << "Oscillator Off" << 8;
  }
  void EachButtonSendsItsModeAndStaysOpen() {
    QFETCH(QString, button);
    QFETCH(int, mode);
    Press(button);
    QCOMPARE(Mode(), std::uint64_t(mode));
    QVERIFY(dialog_->isVisible());
  }

  // The register holds the last mode sent: 6 after the first press, then 5, without the dialog
  // closing in between.
  void ModesFollowInTheOrderPressed() {
    Press("Oscillator 1kHz");
    QCOMPARE(Mode(), std::uint64_t{6});
    Press("Gain 10");
    QCOMPARE(Mode(), std::uint64_t{5});
    QVERIFY(dialog_->isVisible());
  }

  void EveryWayOfClosingSendsModeZeroFirst_data() {
    QTest::addColumn<Closing>("closing");
    QTest::newRow("Off") << Closing::kOff;
    QTest::newRow("Esc") << Closing::kEscape;
    QTest::newRow("close box") << Closing::kCloseBox;
  }
  void EveryWayOfClosingSendsModeZeroFirst() {
    QFETCH(Closing, closing);
    Press("Oscillator 2kHz");
    std::uint64_t mode_at_close = kUntouched;
    // Reads the register at the moment the dialog finishes, not later: the press left 7 there, so
    // a close that finished before sending would record 7 instead of 0.
    connect(dialog_.get(), &QDialog::finished, this, [&] { mode_at_close = Mode(); });
    Close(closing);
    QTRY_VERIFY(!dialog_->isVisible());
    QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    QCOMPARE(mode_at_close, std::uint64_t{0});
  }

  // The first close's mode 0 is still on its way (its answer reaches the dialog only
  // from the event loop) when the second close comes.
  void ASecondCloseWhileTheFirstWaitsSendsNothing_data() {
    QTest::addColumn<Closing>("first");
    QTest::addColumn<Closing>("second");
    QTest::newRow("Off, then Esc") << Closing::kOff << Closing::kEscape;
    QTest::newRow("Esc, then the close box") << Closing::kEscape << Closing::kCloseBox;
    QTest::newRow("Off, then Off") << Closing::kOff << Closing::kOff;
  }
  void ASecondCloseWhileTheFirstWaitsSendsNothing() {
    QFETCH(Closing, first);
    QFETCH(Closing, second);
    Press("Gain 1");
    // Counted after Press() has seen the worker idle, so the difference below holds the requests
    // of the closing alone.
    const unsigned before = Requests();
    QSignalSpy finished(dialog_.get(), &QDialog::finished);
    Close(first);
    Close(second);
    QTRY_VERIFY(!dialog_->isVisible());
    // A hidden dialog is not enough: a second request could still be queued and would be missed by
    // the count.
    QTRY_VERIFY(!worker_->IsBusy());
    QCOMPARE(Requests() - before, 1u);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(Mode(), std::uint64_t{0});
  }

  void OffClosesEvenWithoutAChassis() {
    // Ends communication before the key press, so mode 0 cannot reach the register. The dialog
    // must close all the same, and the value seeded by init() stays.
    worker_->Run(nullptr, nullptr, {}, [] { return TerminateQRV500Communication(); }, {});
    QTest::keyClick(dialog_.get(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog_->isVisible());
    QCOMPARE(Mode(), kUntouched);
  }

  void TheButtonsAreTranslated() {
    const test::FakeTranslator translator({{"kelvo::ProductionDiagnosticsDialog", "Off", "Aus"},
                                           {"kelvo::ProductionDiagnosticsDialog", "Gain 10",
                                            "Verstärkung 10"}});
    // Built anew while the translator is installed, since the dialog from init() took its texts
    // without it. "A/D Zero" has no entry in the table and so keeps its source text.
    dialog_ = std::make_unique<ProductionDiagnosticsDialog>(*worker_);
    QVERIFY(Button("Aus"));
    QVERIFY(Button("Verstärkung 10"));
    QVERIFY(Button("A/D Zero"));
    QVERIFY(!Button("Off"));
  }

  void OffComesFirstInTabOrder() {
    QCOMPARE(dialog_->focusWidget(), Button("Off"));
    QTest::keyClick(dialog_->focusWidget(), Qt::Key_Tab);
    QCOMPARE(dialog_->focusWidget(), Button("A/D Zero"));
  }

 private:
  // Matches the text shown, so a translated button is found by its translation; nullptr when no
  // button has the text.
  QPushButton* Button(const QString& text) {
    for (QPushButton* button : dialog_->findChildren<QPushButton*>())
      if (button->text() == text) return button;
    return nullptr;
  }

  // Does not wait for the worker, unlike Press(), so that a test can put a second close right
  // behind the first.
  void Close(Closing closing) {
    switch (closing) {
      case Closing::kOff: Button("Off")->click(); break;
      case Closing::kEscape: QTest::keyClick(dialog_.get(), Qt::Key_Escape); break;
      case Closing::kCloseBox: dialog_->close(); break;
    }
  }

  unsigned Requests() {
    unsigned count = 0;
    chassis_->With([&](qrv500::sim::Chassis& c) { count = c.RequestCount(); });
    return count;
  }

  // Clicks a mode button once it takes clicks, and waits until its mode has been sent.
  void Press(const QString& text) {
    QPushButton* button = Button(text);
    QVERIFY(button != nullptr);
    // A click on a disabled button would be lost without an error.
    QTRY_VERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(!worker_->IsBusy());
  }

  std::uint64_t Mode() {
    std::uint64_t mode = 0;
    chassis_->With([&](qrv500::sim::Chassis& c) { mode = c.Multiplexer(0).Register(kDiagnosticModeRegister); });
    return mode;
  }

  // Declared in this order so that destruction, which runs backwards, also takes the dialog before
  // the worker and the worker before the chassis.
  std::unique_ptr<qrv500::test::SimulatedChassis> chassis_;
  std::unique_ptr<ChassisWorker> worker_;
  std::unique_ptr<ProductionDiagnosticsDialog> dialog_;
};

QTEST_MAIN(ProductionDiagnosticsDialogTest)
#include "production_diagnostics_dialog_test.moc"
