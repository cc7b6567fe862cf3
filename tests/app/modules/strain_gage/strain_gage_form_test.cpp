// The strain gage form against the simulated chassis: what the user sees, what reaches
// the module's registers, and the automatic zero procedure run on the worker.
#include "modules/strain_gage/strain_gage_form.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "auto_zero_gate.h"
#include "document_types.h"
#include "chassis/chassis_worker.h"
#include "docview/document_owner.h"
#include "modules/module_table.h"
#include "forms/dialog_units.h"
#include "forms/status_line.h"
#include "qrv500wcom.h"
#include "simulated_chassis.h"
#include "straingage/strain_gage_document.h"
#include "worker_idle.h"

using namespace kelvo;
using qrv500::documents::StrainGageDocument;

namespace {

// Boards 1 to 4 of chassis 0 hold the models 531 to 534. BoardOf() depends on this layout: 533 -
// 530 gives board 3. A change to one needs the same change to the other.
constexpr const char* kRack = "0:1=531,0:2=532,0:3=533,0:4=534";
int BoardOf(int model) { return model - 530; }

// A form of one model on its own document, its module in the simulated chassis.
class FormOnChassis {
 public:
  // Builds in the order of dependence: the simulated chassis first, then communication, the
  // addressed document, its owner and last the form. The form is not yet filled, so a test can
  // still change Document() before it calls Shown().
  explicit FormOnChassis(int model, qrv500::sim::Options options = {})
      : model_(model), chassis_(kRack, Unpaced(std::move(options))) {
    InitializeQRV500Communication(0);
    auto document = qrv500::documents::NewDocument(model);
    document->SetModuleAddress(0, BoardOf(model));
    owner_ = std::make_unique<DocumentOwner>(*FindTemplate(model), std::move(document));
    // Document() goes through owner_, so this has to follow the line that creates the owner. A
    // test that wants to hold a poll replaces this timing later.
    Document().SetAutoZeroTiming(test::NoWaitBetweenPolls());
    // The form has no Qt parent, which leaves form_ as its one owner.
    form_.reset(static_cast<StrainGageForm*>(MakeStrainGageForm(*owner_, worker_, nullptr)));
  }
  // A running job may still use the document and the chassis, so it has to end first. The form
  // then goes before communication is closed, and the members follow in reverse order: owner,
  // worker, chassis.
  ~FormOnChassis() {
    if (!test::WaitUntilIdle(worker_)) qFatal("a chassis job did not end");
    form_.reset();
    TerminateQRV500Communication();
  }

  // Initial update, shown as in its window.
  StrainGageForm& Shown() {
    // The initial update puts the document's values into the controls. Fields set in the document
    // after this point do not show until the form is filled again.
    form_->OnInitialUpdate();
    form_->resize(form_->FormSize());
    form_->show();
    return *form_;
  }
  StrainGageForm& Form() { return *form_; }
  StrainGageDocument& Document() { return owner_->DocumentAs<StrainGageDocument>(); }
  DocumentOwner& Owner() { return *owner_; }
  ChassisWorker& Worker() { return worker_; }

  template <class Widget = QWidget>
  Widget* Control(const QString& name) {
    // A missing control gives a warning and null. Most tests use the result directly, so a wrong
    // name shows up as this warning followed by a crash.
    auto* widget = form_->findChild<Widget*>(name);
    if (!widget) qWarning() << "no control" << name;
    return widget;
  }
  QString Status() { return form_->findChild<StatusLine*>()->text(); }
  // Returns at once when the text already shows. A test that repeats a command with the same
  // outcome needs another status in between, or it would accept the old one.
  bool WaitForStatus(const QString& text) {
    return QTest::qWaitFor([&] { return Status() == text; }, 10000);
  }

  // Runs f on the module under test from inside With(). Tests copy what they need into their own
  // variables there and compare afterwards, outside the call.
  void Chassis(const std::function<void(qrv500::sim::Module&)>& f) {
    chassis_.With([&](qrv500::sim::Chassis& c) { f(*c.ModuleAt(0, BoardOf(model_))); });
  }
  // Counts the requests to the whole chassis, so 0 shows that a command sent nothing at all.
  unsigned RequestCount() {
    unsigned count = 0;
    chassis_.With([&](qrv500::sim::Chassis& c) { count = c.RequestCount(); });
    return count;
  }
  std::vector<int> AutoZeroStarts() {
    std::vector<int> starts;
    Chassis([&](qrv500::sim::Module& m) { starts = m.AutoZeroStarts(); });
    return starts;
  }
  // Passing an empty Faults makes the chassis answer normally again, as the failed-read test does
  // halfway through.
  void SetFaults(qrv500::sim::Faults faults) {
    chassis_.With([&](qrv500::sim::Chassis& c) { c.SetFaults(faults); });
  }

 private:
  // Overrides the baud in whatever options a test passes. It is static because it runs in the
  // initializer list, before the object is complete.
  static qrv500::sim::Options Unpaced(qrv500::sim::Options options) {
    options.baud = 0;
    return options;
  }

  // The order of the members matters: model_ and chassis_ are initialized in it, and destruction
  // runs backwards, so the chassis and the worker outlive the owner that is used with them.
  int model_;
  qrv500::test::SimulatedChassis chassis_;
  ChassisWorker worker_;
  std::unique_ptr<DocumentOwner> owner_;
  std::unique_ptr<StrainGageForm> form_;
};

// Selecting first makes the typed keys replace the old text. The keys pass through the field as a
// user's would, so they count as edits where a plain setText would not emit textEdited.
void Type(QLineEdit* field, const QString& text) {
  field->selectAll();
  QTest::keyClicks(field, text);
}

// Picks an entry with the keyboard, as a user does on a closed list.
void Pick(QComboBox* list, int entry) {
  // After Home the entry number equals the count of Down keys, so 7 selects gain "200". Entry 0 on
  // a list already at its first entry changes nothing, which the no-edit test relies on.
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < entry; ++i) QTest::keyClick(list, Qt::Key_Down);
}

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Builds the object names, for example "Channel 3 Gain". The calibration boxes put the words the
// other way round, as in "Calibrate Channel 3", and are spelled out where they are used.
QString Channel(int c, const char* column) {
  return QStringLiteral("Channel %1 %2").arg(c).arg(QLatin1String(column));
}

// What every control shows, to see that a command changed nothing it should not.
QStringList Snapshot(QWidget& form) {
  // Each widget gives one string made of its name, its hidden flag and its value, such as "Channel
  // 1 Gain 1". The Same Gain test edits these strings to build what it expects, so their format
  // must stay in step with it.
  QStringList shown;
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    QString state = widget->objectName() + (widget->isHidden() ? " hidden" : "");
    if (auto* list = qobject_cast<QComboBox*>(widget)) state += " " + list->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) state += " " + edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
      state += button->isChecked() ? " checked" : "";
    shown << state;
  }
  return shown;
}

// What a screen reader calls the control. On Linux Qt names a list by its current entry
// and leaves its label to the platform's relations; elsewhere it takes the name given.
QString AccessibleName(QWidget* widget) {
  if (qobject_cast<QComboBox*>(widget)) return widget->accessibleName();
  return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

}  // namespace

class StrainGageFormTest : public QObject {
  Q_OBJECT

 private slots:
  void NewDocumentShowsTheNewValues_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("caption");
    for (const int model : {531, 532, 533, 534})
      QTest::newRow(QByteArray::number(model).constData())
          << model << QStringLiteral("QRV-%1 Multi-channel Strain Gage Controller").arg(model);
  }
  void NewDocumentShowsTheNewValues() {
    QFETCH(int, model);
    QFETCH(QString, caption);
    FormOnChassis bench(model);
    // The caption is announced during the initial update, so the spy must exist before Shown().
    // Reading it through value() turns a missing signal into a failed comparison instead of a
    // crash.
    QSignalSpy captions(&bench.Form(), &ModuleForm::captionChanged);
    bench.Shown();
    QCOMPARE(captions.value(0).value(0).toString(), caption);

    QCOMPARE(bench.Control<QLineEdit>("Chassis Address")->text(), "0");
    QCOMPARE(bench.Control<QLineEdit>("Board Number")->text(), QString::number(BoardOf(model)));
    for (int c = 0; c < 4; ++c) {
      QCOMPARE(bench.Control<QComboBox>(Channel(c, "Gain"))->currentText(), "1");
      // With its enable box off the list is hidden but still holds its first entry. isHidden()
      // asks for the widget's own state, whatever its parents show.
      auto* excitation = bench.Control<QComboBox>(Channel(c, "Excitation Voltage"));
      QCOMPARE(excitation->currentText(), "2");
      QVERIFY(excitation->isHidden());
      QVERIFY(!bench.Control<QCheckBox>(Channel(c, "Enable"))->isChecked());
      auto* cutoff = bench.Control<QLineEdit>(Channel(c, "Filter Fc"));
      // 1000 Hz lies inside the ranges of all four models, 5 to 1275 and 185 to 47220, so the same
      // start value serves each of them.
      QCOMPARE(cutoff->text(), "1000.00");
      QVERIFY(cutoff->isVisible());
      QVERIFY(!bench.Control<QCheckBox>(Channel(c, "Bypass Filter"))->isChecked());
      QCOMPARE(bench.Control<QComboBox>(Channel(c, "Calibration Shunt Resistor"))->currentText(),
               "Off");
      QVERIFY(
          !bench.Control<QCheckBox>(QStringLiteral("Calibrate Channel %1").arg(c))->isChecked());
    }
    QVERIFY(bench.Control<QRadioButton>("DC")->isChecked());
    QVERIFY(!bench.Control<QRadioButton>("AC")->isChecked());
    const QString parallel = QStringLiteral("%1 Parallel").arg(model);
    QVERIFY(bench.Control<QRadioButton>(parallel)->isChecked());
    QVERIFY(!bench.Control<QRadioButton>(QStringLiteral("%1 Multiplex").arg(model))->isChecked());
    QVERIFY(!bench.Control<QRadioButton>("540 Scope")->isChecked());
    QCOMPARE(bench.Control<QComboBox>("Output Connector Channel")->currentText(), "0");
    QCOMPARE(bench.Status(), QString());
  }

  void ListsKeepTheirEntriesInOrder() {
    FormOnChassis bench(531);
    bench.Shown();
    // The document stores the position in the list, not the text: m_nGain 7 means "200". Moving an
    // entry would therefore change what the stored numbers mean, so the order is compared as well
    // as the texts.
    const auto entries = [&](const QString& name) {
      QStringList texts;
      auto* list = bench.Control<QComboBox>(name);
      for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
      return texts;
    };
    QCOMPARE(entries(Channel(3, "Gain")),
             QStringList({"1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"}));
    QCOMPARE(entries(Channel(3, "Excitation Voltage")), QStringList({"2", "2.5", "5", "10"}));
    QCOMPARE(entries(Channel(3, "Calibration Shunt Resistor")),
             QStringList({"Off", "High", "Low"}));
    QCOMPARE(entries("Output Connector Channel"), QStringList({"0", "1", "2", "3"}));
  }

  void EnableShowsTheExcitationListAndBypassHidesTheCutoff() {
    FormOnChassis bench(531);
    bench.Shown();
    auto* enable = bench.Control<QCheckBox>(Channel(2, "Enable"));
    auto* excitation = bench.Control<QComboBox>(Channel(2, "Excitation Voltage"));
    // Clicked twice to see the list come and go. Channel 1's list is looked at in between, to
    // catch a box wired to the wrong channel.
    Click(enable);
    QVERIFY(excitation->isVisible());
    QVERIFY(bench.Control<QComboBox>(Channel(1, "Excitation Voltage"))->isHidden());
    Click(enable);
    QVERIFY(excitation->isHidden());

    auto* cutoff = bench.Control<QLineEdit>(Channel(1, "Filter Fc"));
    // The text is typed while the field is still visible, before the bypass box hides it.
    Type(cutoff, "640");
    Click(bench.Control<QCheckBox>(Channel(1, "Bypass Filter")));
    QVERIFY(cutoff->isHidden());
    QVERIFY(bench.Control<QLineEdit>(Channel(2, "Filter Fc"))->isVisible());

    // The hidden field is still read and sent: 640 Hz is code 2048 on the 531.
    Click(bench.Control<QPushButton>("Apply"));
    QVERIFY(bench.WaitForStatus("MODULE PROGRAMMED SUCCESSFULLY"));
    // Full scale is 1275 Hz at code 4080, which is 3.2 codes for each Hz, and 640 x 3.2 = 2048.
    std::uint16_t code = 0;
    bench.Chassis([&](qrv500::sim::Module& m) { code = m.CutOffCode(1); });
    QCOMPARE(code, 2048);
    QCOMPARE(bench.Document().m_nBypass[1], 1);
    QCOMPARE(bench.Document().m_dFc[1], 640.0);
  }

  // A file opened and a read fill the form: each channel's excitation list shows as
  // its enable box says and its cut-off field hides as its bypass box says, both ways.
  void VisibilityFollowsTheDocumentAndTheModule_data() {
    QTest::addColumn<bool>("through_read");
    QTest::addColumn<QList<int>>("enable");
    QTest::addColumn<QList<int>>("bypass");
    QTest::newRow("document, mixed") << false << QList<int>{1, 0, 1, 0} << QList<int>{0, 1, 1, 0};
    QTest::newRow("document, all on") << false << QList<int>{1, 1, 1, 1} << QList<int>{1, 1, 1, 1};
    QTest::newRow("read, mixed") << true << QList<int>{1, 0, 1, 0} << QList<int>{0, 1, 1, 0};
    QTest::newRow("read, all off") << true << QList<int>{0, 0, 0, 0} << QList<int>{0, 0, 0, 0};
    QTest::newRow("read, all on") << true << QList<int>{1, 1, 1, 1} << QList<int>{1, 1, 1, 1};
  }
  void VisibilityFollowsTheDocumentAndTheModule() {
    QFETCH(bool, through_read);
    QFETCH(QList<int>, enable);
    QFETCH(QList<int>, bypass);
    FormOnChassis bench(532);
    StrainGageDocument& document = bench.Document();
    // The inverse form flips each flag with 1 - value, so enable {1, 0, 1, 0} becomes {0, 1, 0,
    // 1}. This works for flags of 0 and 1, which is what the rows hold.
    const auto set = [&](StrainGageDocument& target, bool inverse) {
      for (int c = 0; c < 4; ++c) {
        target.m_nExcitationEnable[c] = inverse ? 1 - enable[c] : enable[c];
        target.m_nBypass[c] = inverse ? 1 - bypass[c] : bypass[c];
      }
    };
    // A read starts from the other state of every box, so it must show and hide.
    set(document, through_read);
    bench.Shown();
    if (through_read) {
      // The module is programmed from a second document. The form's own document keeps the
      // opposite flags, so the expected state can reach the form through the read alone.
      auto module = qrv500::documents::NewDocument(532);
      module->SetModuleAddress(0, BoardOf(532));
      set(static_cast<StrainGageDocument&>(*module), false);
      // Starts at a value other than success, so a completion that does not run cannot pass. Both
      // lambdas take locals by reference, which is why the block waits for the worker before it
      // goes on.
      int programmed = 1;
      bench.Worker().Run(this, nullptr, QString(), [&] { return module->ProgramModule(); },
                         [&](int status) { programmed = status; });
      QTRY_VERIFY(!bench.Worker().IsBusy());
      QCOMPARE(programmed, 0);
      bench.Form().OnGetParameters();
      QVERIFY(bench.WaitForStatus("MODULE READ SUCCESSFULLY"));
    }
    // The two rules run in opposite directions: a checked enable box shows the excitation list,
    // while a checked bypass box hides the cut-off field.
    for (int c = 0; c < 4; ++c) {
      QCOMPARE(bench.Control<QCheckBox>(Channel(c, "Enable"))->isChecked(), enable[c] != 0);
      QCOMPARE(bench.Control(Channel(c, "Excitation Voltage"))->isHidden(), enable[c] == 0);
      QCOMPARE(bench.Control<QCheckBox>(Channel(c, "Bypass Filter"))->isChecked(), bypass[c] != 0);
      QCOMPARE(bench.Control(Channel(c, "Filter Fc"))->isHidden(), bypass[c] != 0);
    }
  }

  // On the 531 and 532 the codes follow 4080 / 1275 = 3.2 for each Hz, so 5 Hz gives 16. On the
  // 533 and 534 the top is 47220 Hz, and 185 x 4080 / 47220 = 15.98 goes with code 15, without the
  // fraction.
  void ApplyBoundsTheCutoffToTheModelsRange_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("sent");
    QTest::addColumn<int>("code");
    QTest::newRow("531 above") << 531 << "2000"
                               << "1275.00" << 1275.0 << 4080;
    QTest::newRow("531 below") << 531 << "3"
                               << "5.00" << 5.0 << 16;
    // A value inside the range keeps the typed text; a replaced one is written with two decimals.
    QTest::newRow("531 inside keeps the text") << 531 << "640"
                                               << "640" << 640.0 << 2048;
    // Text that is no number, "nan" included, goes to the lower limit, while "inf" goes to the
    // upper one.
    QTest::newRow("532 not a number") << 532 << "abc"
                                      << "5.00" << 5.0 << 16;
    QTest::newRow("532 infinite") << 532 << "inf"
                                  << "1275.00" << 1275.0 << 4080;
    QTest::newRow("533 below") << 533 << "100"
                               << "185.00" << 185.0 << 15;
    QTest::newRow("534 above") << 534 << "50000"
                               << "47220.00" << 47220.0 << 4080;
    QTest::newRow("534 not a number") << 534 << "nan"
                                      << "185.00" << 185.0 << 15;
  }
  void ApplyBoundsTheCutoffToTheModelsRange() {
    QFETCH(int, model);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, sent);
    QFETCH(int, code);
    FormOnChassis bench(model);
    bench.Shown();
    auto* cutoff = bench.Control<QLineEdit>(Channel(0, "Filter Fc"));
    Type(cutoff, typed);
    Click(bench.Control<QPushButton>("Apply"));
    // Compared straight after the click without a wait, because the field is corrected before the
    // module has answered.
    QCOMPARE(cutoff->text(), shown);
    QVERIFY(bench.WaitForStatus("MODULE PROGRAMMED SUCCESSFULLY"));
    QCOMPARE(bench.Document().m_dFc[0], sent);
    std::uint16_t module_code = 0;
    bench.Chassis([&](qrv500::sim::Module& m) { module_code = m.CutOffCode(0); });
    // QCOMPARE needs the same type on both sides, so the 16-bit code is widened to int.
    QCOMPARE(int{module_code}, code);
    QVERIFY(bench.Owner().IsModified());
  }

  // The second row has the chassis drop its requests. The form closes then too, but the document
  // is not marked as modified.
  void OkClosesOnlyAfterTheModuleAnswered_data() {
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("status");
    QTest::newRow("programmed") << true << "MODULE PROGRAMMED SUCCESSFULLY";
    QTest::newRow("time-out closes all the same")
        << false << "QRV-500 COMMUNICATION ERROR: Timeout";
  }
  void OkClosesOnlyAfterTheModuleAnswered() {
    QFETCH(bool, answers);
    QFETCH(QString, status);
    FormOnChassis bench(531);
    bench.Shown();
    // Dropping every request leads to the time-out. It is set once the form is up, before OK sends
    // anything.
    if (!answers) bench.SetFaults({.drop_every = 1});
    Type(bench.Control<QLineEdit>(Channel(3, "Filter Fc")), "2000");
    QSignalSpy close(&bench.Form(), &ModuleForm::closeDocumentRequested);
    Click(bench.Control<QPushButton>("OK"));
    // The close request must not come from the click itself. The check also keeps wait() correct,
    // since it counts new emissions only.
    QVERIFY(close.isEmpty());
    QVERIFY(close.wait(10000));
    QCOMPARE(bench.Status(), status);
    QCOMPARE(bench.Control<QLineEdit>(Channel(3, "Filter Fc"))->text(), "1275.00");
    QCOMPARE(bench.Owner().IsModified(), answers);  // only a complete program marks it
  }

  void CancelTakesTheFormIntoTheDocumentAndSendsNothing() {
    FormOnChassis bench(532);
    bench.Shown();
    // The letter does not get into the address: "12x" arrives in the document as 12.
    Type(bench.Control<QLineEdit>("Chassis Address"), "12x");
    Type(bench.Control<QLineEdit>(Channel(1, "Filter Fc")), "99999");
    Click(bench.Control<QCheckBox>("Calibrate Channel 2"));
    QSignalSpy close(&bench.Form(), &ModuleForm::closeDocumentRequested);
    Click(bench.Control<QPushButton>("Cancel"));
    // Cancel has no job to wait for, so the close request is already there when the click returns.
    QCOMPARE(close.count(), 1);
    QCOMPARE(bench.Document().m_nChassisAddress, 12);
    QCOMPARE(bench.Document().m_dFc[1], 99999.0);  // bounded only on OK and Apply
    QCOMPARE(bench.Document().m_nAutoZero[2], 1);
    QCOMPARE(bench.RequestCount(), 0u);
    // The document has taken the form's values by now, but Cancel does not mark it as modified.
    QVERIFY(!bench.Owner().IsModified());
  }

  // A value that no list entry or button shows is shown and sent as the first one,
  // never as an index the drivers refuse.
  void ValuesWithoutAnEntryAreSentAsTheFirstEntry() {
    FormOnChassis bench(531);
    StrainGageDocument& document = bench.Document();
    // Each value lies outside its choices: gain has entries 0 to 9, excitation 0 to 3, calibration
    // 0 to 2, the output mode 0 to 2 and the output channel 0 to 3. The -1 covers the lower side,
    // and calibration 3 is exactly one past the end.
    document.m_nGain[1] = 12;
    document.m_nExcitation[0] = -1;
    document.m_nCalibration[3] = 3;
    document.m_nOutputMode = 5;
    document.m_nOutputChannel = 6;
    bench.Shown();
    QCOMPARE(bench.Control<QComboBox>(Channel(1, "Gain"))->currentText(), "1");
    QCOMPARE(bench.Control<QComboBox>(Channel(0, "Excitation Voltage"))->currentText(), "2");
    QCOMPARE(bench.Control<QComboBox>(Channel(3, "Calibration Shunt Resistor"))->currentText(),
             "Off");
    QVERIFY(bench.Control<QRadioButton>("531 Parallel")->isChecked());
    QCOMPARE(bench.Control<QComboBox>("Output Connector Channel")->currentText(), "0");

    // Apply takes the form back into the document, so the out-of-range numbers are replaced there
    // with 0 as well.
    Click(bench.Control<QPushButton>("Apply"));
    QVERIFY(bench.WaitForStatus("MODULE PROGRAMMED SUCCESSFULLY"));
    QCOMPARE(document.m_nGain[1], 0);
    QCOMPARE(document.m_nExcitation[0], 0);
    QCOMPARE(document.m_nCalibration[3], 0);
    QCOMPARE(document.m_nOutputMode, 0);
    QCOMPARE(document.m_nOutputChannel, 0);
  }

  void AutoZeroCalibratesTheCheckedChannelsInOrder() {
    FormOnChassis bench(531);
    test::PollGate gate;
    // Replaces the no-wait timing from the constructor, so that each calibration stays in progress
    // until the test opens the gate.
    bench.Document().SetAutoZeroTiming(gate.Timing());
    // The document asks for channel 0. The first click below clears that box and the next ones
    // check 1 and 3, so the run must be {1, 3} while the document still holds {1, 0, 0, 0} at the
    // end.
    bench.Document().m_nAutoZero = {1, 0, 0, 0};
    bench.Shown();
    // The boxes as they are now count, not the document's choice.
    Click(bench.Control<QCheckBox>("Calibrate Channel 0"));
    Click(bench.Control<QCheckBox>("Calibrate Channel 1"));
    Click(bench.Control<QCheckBox>("Calibrate Channel 3"));
    Click(bench.Control<QPushButton>("Start"));

    for (const int channel : {1, 3}) {
      QVERIFY(bench.WaitForStatus(
          QStringLiteral("Automatic Zero Calibration Channel %1 in progress").arg(channel)));
      QVERIFY(!bench.Form().isEnabled());
      // The job is registered under the document's owner, so the worker can tell whose work is
      // running.
      QVERIFY(bench.Worker().IsBusyWith(&bench.Owner()));
      // An empty optional is unequal to any channel number, so the retry below also goes on while
      // no calibration has started.
      std::optional<int> running;
      // The status can show before the start has reached the module, so the comparison is retried.
      // The comma expression asks the module afresh on each try, and the inner parentheses keep
      // the macro from splitting it.
      QTRY_VERIFY((bench.Chassis([&](qrv500::sim::Module& m) { running = m.AutoZeroRunning(); }),
                   running == channel));
      // Opened last, because the channel can finish as soon as the gate lets it through.
      gate.Open();
    }
    QVERIFY(bench.WaitForStatus("Automatic Zero Calibration Complete"));
    // The final text may arrive just before the form is enabled again, so this check is retried
    // too.
    QTRY_VERIFY(bench.Form().isEnabled());
    QCOMPARE(bench.AutoZeroStarts(), (std::vector<int>{1, 3}));
    // Starting a calibration leaves the choice in the document as it was, and so leaves it
    // unmodified.
    QCOMPARE(bench.Document().m_nAutoZero, (std::array<int, 4>{1, 0, 0, 0}));
    QVERIFY(!bench.Owner().IsModified());
  }

  // The last column lists the channels that really started. A failing channel is among them, but
  // none after it: with 1 and 3 checked and 1 failing, the list is {1}.
  void AutoZeroStopsAtTheFirstFailure_data() {
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<int>("failing_channel");  // -1: none
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<int>>("started");
    QTest::newRow("channel 1 macro zero abort")
        << QList<int>{1, 3} << 1 << 3 << true
        << "AUTOMATIC ZERO CALIBRATION ERROR: Macro Zero Abort [Channel 1]" << QList<int>{1};
    QTest::newRow("last channel could not zero")
        << QList<int>{0, 2, 3} << 3 << 1 << true
        << "AUTOMATIC ZERO CALIBRATION ERROR: Could Not Zero [Channel 3]" << QList<int>{0, 2, 3};
    QTest::newRow("no box checked")
        << QList<int>{} << -1 << 0 << true << "Automatic Zero Calibration Complete" << QList<int>{};
    // No channel starts here, yet the message names channel 2, the first one checked, as the place
    // where the run stopped.
    QTest::newRow("chassis not answering")
        << QList<int>{2, 3} << -1 << 0 << false
        << "QRV-500 COMMUNICATION ERROR: Timeout [Channel 2]" << QList<int>{};
  }
  void AutoZeroStopsAtTheFirstFailure() {
    QFETCH(QList<int>, checked);
    QFETCH(int, failing_channel);
    QFETCH(int, result);
    QFETCH(bool, answers);
    QFETCH(QString, status);
    QFETCH(QList<int>, started);
    FormOnChassis bench(533);
    bench.Shown();
    // Rows with -1 leave the module's zero results alone. The others give one channel a single
    // busy poll and then the failing result.
    if (failing_channel >= 0)
      bench.Chassis([&](qrv500::sim::Module& m) {
        m.SetAutoZero(failing_channel, {.busy_polls = 1, .result = std::uint8_t(result)});
      });
    if (!answers) bench.SetFaults({.drop_every = 1});
    for (const int c : checked)
      Click(bench.Control<QCheckBox>(QStringLiteral("Calibrate Channel %1").arg(c)));
    Click(bench.Control<QPushButton>("Start"));
    QVERIFY(bench.WaitForStatus(status));
    // Once the worker is idle the status is compared again, to make sure that no later message has
    // replaced the first failure.
    QVERIFY(test::WaitUntilIdle(bench.Worker()));
    QCOMPARE(bench.Status(), status);
    const std::vector<int> starts = bench.AutoZeroStarts();
    QCOMPARE(QList<int>(starts.begin(), starts.end()), started);
    // With no box checked the run is complete at once and sends no request.
    if (checked.isEmpty()) QCOMPARE(bench.RequestCount(), 0u);
  }

  // On a time-out the reset count stays at 0, because the dropped request does not reach the
  // module.
  void ResetAutoZero_data() {
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("resets");
    QTest::newRow("success") << true << "Automatic Zero All Channels Reset Complete" << 1;
    QTest::newRow("time-out") << false << "QRV-500 COMMUNICATION ERROR: Timeout" << 0;
  }
  void ResetAutoZero() {
    QFETCH(bool, answers);
    QFETCH(QString, status);
    QFETCH(int, resets);
    FormOnChassis bench(534);
    bench.Shown();
    // Programs first so that the status line holds a known text, which the check after the reset
    // click needs.
    Click(bench.Control<QPushButton>("Apply"));
    QVERIFY(bench.WaitForStatus("MODULE PROGRAMMED SUCCESSFULLY"));
    if (!answers) bench.SetFaults({.drop_every = 1});
    Click(bench.Control<QPushButton>("Automatic Zero Reset Calibration"));
    // The last outcome stays until the reset's own.
    QCOMPARE(bench.Status(), "MODULE PROGRAMMED SUCCESSFULLY");
    QVERIFY(bench.WaitForStatus(status));
    // -1 matches neither row, so a count that was not read cannot pass. A successful reset is
    // counted once, although it covers all channels.
    int counted = -1;
    bench.Chassis([&](qrv500::sim::Module& m) { counted = int(m.AutoZeroResets()); });
    QCOMPARE(counted, resets);
  }

  void SameGainCopiesChannel0sGainAndNothingElse() {
    FormOnChassis bench(531);
    bench.Shown();
    // This text stays in the field without being sent. The document must still hold 1000 Hz for
    // the channel afterwards, which shows that Same Gain does not take in the whole form.
    Type(bench.Control<QLineEdit>(Channel(2, "Filter Fc")), "300");
    Pick(bench.Control<QComboBox>(Channel(1, "Calibration Shunt Resistor")), 2);
    Pick(bench.Control<QComboBox>(Channel(0, "Gain")), 7);
    QCOMPARE(bench.Control<QComboBox>(Channel(0, "Gain"))->currentText(), "200");
    // The snapshot and the spy come after the set-up edits, so that they record just what the
    // command does.
    const QStringList before = Snapshot(bench.Form());
    QSignalSpy edited(&bench.Form(), &ModuleForm::edited);

    const QList<ModuleForm::SameCommand> same = bench.Form().SameCommands();
    QCOMPARE(same.size(), 1);
    QCOMPARE(same[0].text, "Gain");
    QCOMPARE(same[0].shortcut, QKeySequence(Qt::Key_F3));
    same[0].run();

    for (int c = 0; c < 4; ++c)
      QCOMPARE(bench.Control<QComboBox>(Channel(c, "Gain"))->currentText(), "200");
    QStringList after = Snapshot(bench.Form());
    QStringList expected = before;
    // Builds the expected state from the old one: "Channel 1 Gain 1" becomes "Channel 1 Gain 200".
    // Channel 0 is left out because it already shows 200.
    for (int c = 1; c < 4; ++c)
      expected.replaceInStrings(Channel(c, "Gain") + " 1", Channel(c, "Gain") + " 200");
    QCOMPARE(after, expected);
    QCOMPARE(bench.Document().m_nGain, (std::array<int, 4>{7, 7, 7, 7}));
    QCOMPARE(bench.Document().m_dFc[2], 1000.0);  // the other fields are not read
    QCOMPARE(bench.RequestCount(), 0u);
    QCOMPARE(bench.Status(), QString());
    QVERIFY(!bench.Owner().IsModified());
    // Three lists change but the command counts as one edit. The signal alone does not mark the
    // owner here.
    QCOMPARE(edited.count(), 1);
  }

  void GetParametersAfterAFailedReadKeepsTheForm() {
    FormOnChassis bench(531);
    bench.Shown();
    // The module gets gain 200 and AC while the form is later put back to 1 and DC, so the texts
    // tell whether a read has reached the form.
    Pick(bench.Control<QComboBox>(Channel(0, "Gain")), 7);
    Click(bench.Control<QRadioButton>("AC"));
    Click(bench.Control<QPushButton>("Apply"));
    QVERIFY(bench.WaitForStatus("MODULE PROGRAMMED SUCCESSFULLY"));
    // Apply has just marked the document as modified. The flag is cleared so that its state after
    // each of the two reads comes from that read.
    bench.Owner().SetModified(false);
    // The form goes back to gain 1 and DC without programming.
    Pick(bench.Control<QComboBox>(Channel(0, "Gain")), 0);
    Click(bench.Control<QRadioButton>("DC"));

    // The coupling read (command 51) fails after the gains and cut-offs were read.
    qrv500::sim::Faults faults;
    faults.errors.push_back({51, 3});
    bench.SetFaults(faults);
    // The form is refilled from a complete read only. After this failure both controls keep what
    // the user chose, and the document stays unmodified.
    bench.Form().OnGetParameters();
    QVERIFY(bench.WaitForStatus("FATAL ERROR: Register 1 Read Failure"));
    QCOMPARE(bench.Control<QComboBox>(Channel(0, "Gain"))->currentText(), "1");
    QVERIFY(bench.Control<QRadioButton>("DC")->isChecked());
    QCOMPARE(bench.Document().m_nGain[0], 7);  // read before the failure
    QVERIFY(!bench.Owner().IsModified());

    // With the fault gone the same call succeeds, so a failed read leaves nothing behind that
    // blocks the next one.
    bench.SetFaults({});
    bench.Form().OnGetParameters();
    QVERIFY(bench.WaitForStatus("MODULE READ SUCCESSFULLY"));
    QCOMPARE(bench.Control<QComboBox>(Channel(0, "Gain"))->currentText(), "200");
    QVERIFY(bench.Control<QRadioButton>("AC")->isChecked());
    QVERIFY(bench.Owner().IsModified());
  }

  // The rows name controls that the action really changes. "AC" and "540 Scope" are used because
  // "DC" and the parallel mode are already chosen in a new document, and clicking those is no
  // edit.
  void EveryUserChangeIsAnEdit_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("address") << "Chassis Address";
    QTest::newRow("board") << "Board Number";
    QTest::newRow("gain") << Channel(1, "Gain");
    QTest::newRow("excitation") << Channel(2, "Excitation Voltage");
    QTest::newRow("enable") << Channel(3, "Enable");
    QTest::newRow("cut-off") << Channel(0, "Filter Fc");
    QTest::newRow("bypass") << Channel(1, "Bypass Filter");
    QTest::newRow("calibration") << Channel(2, "Calibration Shunt Resistor");
    QTest::newRow("calibrate box") << "Calibrate Channel 3";
    QTest::newRow("coupling") << "AC";
    QTest::newRow("output mode") << "540 Scope";
    QTest::newRow("output channel") << "Output Connector Channel";
  }
  void EveryUserChangeIsAnEdit() {
    QFETCH(QString, control);
    FormOnChassis bench(532);
    // The excitation list is hidden unless its channel is enabled, and the row for channel 2 needs
    // it visible to take the keys.
    bench.Document().m_nExcitationEnable[2] = 1;
    QSignalSpy edited(&bench.Form(), &ModuleForm::edited);
    bench.Shown();
    // Fills the form a second time, so that both the first fill and a refill are shown to emit
    // nothing.
    bench.Form().FillForm();
    QCOMPARE(edited.count(), 0);  // the form's own changes are not edits

    QWidget* widget = bench.Control(control);
    QVERIFY(widget);
    // The widget's class decides the action, and one of the three casts fits. Typing and picking
    // may emit at each key, as entry 2 takes two Down steps, so the test asks for at least one
    // signal.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) Type(edit, "7");
    if (auto* list = qobject_cast<QComboBox*>(widget)) Pick(list, 2);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) Click(button);
    QVERIFY(edited.count() >= 1);
  }

  void PickingWhatIsChosenAlreadyIsNoEdit() {
    FormOnChassis bench(531);
    bench.Shown();
    QSignalSpy edited(&bench.Form(), &ModuleForm::edited);
    // These buttons and first entries are what a new document already shows, so neither the clicks
    // nor the Home keys change a value.
    Click(bench.Control<QRadioButton>("DC"));
    Click(bench.Control<QRadioButton>("531 Parallel"));
    Pick(bench.Control<QComboBox>(Channel(2, "Gain")), 0);
    Pick(bench.Control<QComboBox>("Output Connector Channel"), 0);
    QCOMPARE(edited.count(), 0);
  }

  void ControlsAreNamedAndTabbedTopToBottom() {
    FormOnChassis bench(531);
    bench.Shown();
    // The order is address and buttons first, then the six controls of channel 0, those of channel
    // 1 and so on, then the module-wide controls. The hidden excitation lists belong in it too, as
    // the walk below does not look at visibility.
    QStringList expected{"Chassis Address", "Board Number", "OK", "Apply", "Cancel"};
    for (int c = 0; c < 4; ++c)
      for (const char* column : {"Gain", "Excitation Voltage", "Enable", "Filter Fc",
                                 "Bypass Filter", "Calibration Shunt Resistor"})
        expected << Channel(c, column);
    expected << "DC"
             << "AC"
             << "Calibrate Channel 0"
             << "Calibrate Channel 1"
             << "Calibrate Channel 2"
             << "Calibrate Channel 3"
             << "Start"
             << "Automatic Zero Reset Calibration"
             << "531 Parallel"
             << "531 Multiplex"
             << "540 Scope"
             << "Output Connector Channel";

    QStringList chain;
    QWidget* first = bench.Control("Chassis Address");
    QWidget* widget = first;
    // The focus chain is a ring, so the walk ends on coming back to where it began; do-while lets
    // it take the first widget before that test. Widgets that Tab skips and those outside the form
    // are left out.
    do {
      if ((widget->focusPolicy() & Qt::TabFocus) && bench.Form().isAncestorOf(widget))
        chain << AccessibleName(widget);
      widget = widget->nextInFocusChain();
    } while (widget != first);
    QCOMPARE(chain, expected);
  }

  void ControlsKeepTheirDialogUnitsAtAnotherFont() {
    FormOnChassis bench(533);
    StrainGageForm& form = bench.Shown();
    QFont larger = form.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    form.setFont(larger);
    // The expected places are worked out from the new font, not written as pixels. For "540
    // Scope", whose parent is the group box, the box's corner is taken off: (248, 212) in a box at
    // (243, 181) is 5 units right and 31 down.
    const DialogUnits units(larger);
    QCOMPARE(bench.Control("Cancel")->geometry(), units.Rect(265, 10, 50, 30));
    QCOMPARE(bench.Control("Channel 3 Filter Fc")->geometry(), units.Rect(222, 124, 40, 12));
    // Inside its group box: placed from the box's corner.
    QCOMPARE(bench.Control("540 Scope")->geometry(),
             units.Rect(248, 212, 56, 10).translated(-units.Rect(243, 181, 0, 0).topLeft()));
    QCOMPARE(form.FormSize(), units.Size(364, 255));
    // Nothing here resizes the form after the font change, so it must have taken the new size by
    // itself.
    QCOMPARE(form.size(), form.FormSize());
  }

  // The rows hold the strings and numbers that are compared as written. The names that differ
  // between models in the number alone are built in the test body.
  void StrainGageTypesAreRegisteredWithTheirStrings_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("resource");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("type_id");
    QTest::newRow("531") << 531 << 123 << "QRV-531 Files (*.531)"
                         << "Kelvo500-531.Document";
    QTest::newRow("532") << 532 << 124 << "QRV-532 Files (*.532)"
                         << "Kelvo500-532.Document";
    QTest::newRow("533") << 533 << 125 << "QRV-533 Fles (*.533)"
                         << "Kelv500-533.Document";
    QTest::newRow("534") << 534 << 126 << "QRV-534 Fles (*.534)"
                         << "Kelv500-534.Document";
  }
  void StrainGageTypesAreRegisteredWithTheirStrings() {
    QFETCH(int, model);
    QFETCH(int, resource);
    QFETCH(QString, filter);
    QFETCH(QString, type_id);
    const DocumentTemplate* row = FindTemplate(model);
    // Stops here when the model has no row, before the pointer is used below.
    QVERIFY(row);
    QCOMPARE(row->resource_id, resource);
    QCOMPARE(row->DocumentName(), QStringLiteral("QRV%1").arg(model));
    QCOMPARE(row->FileNewName(),
             QStringLiteral("QRV-%1 Multi-channel Strain Gage Controller").arg(model));
    QCOMPARE(row->FilterName(), filter);
    QCOMPARE(row->FilterExtension(), QStringLiteral(".%1").arg(model));
    QCOMPARE(row->FileTypeId(), type_id);
    QCOMPARE(row->FileTypeName(), QStringLiteral("Kelvora500-QRV%1 Document").arg(model));
    // Compares addresses: the extension of a path must lead to the very row that the model number
    // gives.
    QCOMPARE(FindTemplateForPath(QStringLiteral("/tmp/x.%1").arg(model)), row);
    // All four models share one form factory, so a change to that form reaches each of them.
    QVERIFY(row->make_form == &MakeStrainGageForm);
  }

  void TemplatesAreInRegistrationOrder() {
    QList<int> resources;
    for (const DocumentTemplate& row : DocumentTemplates()) resources << row.resource_id;
    // Registration order means ascending resource ids, so the list must equal its own sorted copy.
    QList<int> sorted = resources;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(resources, sorted);
    // An empty list would pass the sort check, so the first and last strain gage ids are looked
    // for as well.
    QVERIFY(resources.contains(123) && resources.contains(126));
  }
};

QTEST_MAIN(StrainGageFormTest)
#include "strain_gage_form_test.moc"
