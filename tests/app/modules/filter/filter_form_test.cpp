// The filter forms of the eight models against a simulated chassis: what the controls
// show, how the cut-off fields follow clocks and ranges, and what reaches the module.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "chassis/chassis_worker.h"
#include "docview/document_owner.h"
#include "modules/module_table.h"
#include "filter/filter_documents.h"
#include "forms/dialog_units.h"
#include "modules/filter/filter_form.h"
#include "module_arithmetic/frequency_synthesis.h"
#include "qrv500wcom.h"
#include "simulated_chassis.h"
#include "worker_idle.h"

using qrv500::documents::FilterDocument;

namespace kelvo {
namespace {

// The order counts: BoardOf turns a model's position into its board number, and kRack must list
// the same models at the same boards. The 525 is the fourth entry, so it gets board 4, as
// "0:4=525" says.
constexpr int kModels[] = {521, 523, 524, 525, 526, 527, 528, 529};
// Each model at its own board of chassis 0.
int BoardOf(int model) {
  int board = 1;
  for (const int m : kModels) {
    if (m == model) return board;
    ++board;
  }
  // A model that is not in the table gets 0, a board kRack does not fill.
  return 0;
}
constexpr const char* kRack = "0:1=521,0:2=523,0:3=524,0:4=525,0:5=526,0:6=527,0:7=528,0:8=529";

// Channel rows' control ids: gain, filter type, clock source, cut-off field.
constexpr int kGainIds[] = {1005, 1012, 1013, 1014, 1015, 1017, 1019, 1021};
// Indexed by channel like its neighbours, but these ids exist on the 521 form alone. On another
// model Control<QComboBox>() would end the run for them.
constexpr int kFilterTypeIds[] = {1006, 1032, 1033, 1034, 1035, 1036, 1037, 1038};
constexpr int kClockIds[] = {1008, 1039, 1040, 1041, 1042, 1043, 1044, 1045};
constexpr int kFcIds[] = {1010, 1046, 1047, 1048, 1049, 1050, 1051, 1052};

// A clock source is both the position in a channel's list and the value the document stores. From
// 8 upward the source is external, and the channel's cut-off field is hidden.
constexpr int kExternalClock0 = 8;
constexpr int kExternalClock1 = 9;
constexpr std::uint8_t kPacerClockRegister = 45;
// Channel c's word is read at 34 + c, so channel 6 is checked at register 40.
constexpr std::uint8_t kFrequencyWordRegister = 34;  // + generator
constexpr std::uint8_t kGroupBRead = 49;             // channels 4 to 7
constexpr std::uint8_t kRefusal = 3;                 // -57: "Register 1 Read Failure"

// The frequency word register that the module holds for a filter clock.
std::uint64_t Word(double filter_clock_hz) { return qrv500::filter::SynthesisWord(filter_clock_hz); }

// One user action on one channel. It is an aggregate so that data rows can write {Step::Clock, 1,
// 0} for "channel 1 picks entry 0" and leave the text out; a TypeFc step passes 0 as an entry that
// is not used.
struct Step {
  enum Action { Clock, FilterType, TypeFc } action;
  int channel;
  int entry;         // Clock, FilterType
  QString text = {};  // TypeFc
};
// Enabled and hidden are kept apart because they vary independently: a channel alone on an
// external clock has a hidden field that is still enabled, while a second channel on that clock
// has one that is hidden and disabled.
struct FieldState {
  int channel;
  QString text;
  bool enabled;
  bool hidden;
};

}  // namespace
}  // namespace kelvo

// QFETCH and addColumn need these types known to the meta-type system, and the macro has to stand
// at global scope. That is why namespace kelvo is closed above and opened again below.
Q_DECLARE_METATYPE(QList<kelvo::Step>)
Q_DECLARE_METATYPE(QList<kelvo::FieldState>)

namespace kelvo {

// Each test runs against its own rack, worker and connection, made by init() and taken down by
// cleanup(). Tests normally call Open() first, which builds document and form; the helpers below
// it work on that form and would have nothing to work on before.
class FilterFormTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void newDocumentShowsTheModelsDefaults_data();
  void newDocumentShowsTheModelsDefaults();
  void clockSourceListsHaveTheChannelsEntries();
  void cutoffFieldsFollowSharedClocks_data();
  void cutoffFieldsFollowSharedClocks();
  void keyboardStepsActAndPassOverEmptyEntries();
  void wheelStepsPassOverEmptyEntriesAndStopAtTheEnds_data();
  void wheelStepsPassOverEmptyEntriesAndStopAtTheEnds();
  void emptyClockEntrySelectsTheChannelsOwn_data();
  void emptyClockEntrySelectsTheChannelsOwn();
  void sameClockSourceOnExternalClockHidesEveryField();
  void sameGainAndFilterTypeCopyChannel0();
  void clampsHoldCutoffsInTheirRange_data();
  void clampsHoldCutoffsInTheirRange();
  void pacerClockRule_data();
  void pacerClockRule();
  void valuesWithoutEntryAreSentAsNewValues();
  void openingRefreshesTheCutoffFields();
  void getParametersShowsTheModule();
  void getParametersFailureLeavesTheControls();
  void applySendsEveryControl();
  void okProgramsThenAsksToClose();
  void cancelTakesTheValuesAndClosesWithoutProgramming();
  void controlsAreNamedAndInTabOrder();
  void controlsArePlacedInDialogUnitsOfTheFont();

 private:
  // The prepare callback changes the document before the form is built and filled, so a test can
  // start from values that a file or a module might hold.
  FilterForm& Open(int model, const std::function<void(FilterDocument&)>& prepare = {});
  FilterDocument& Document() { return owner_->DocumentAs<FilterDocument>(); }
  template <class W>
  W* Control(int id) {
    // The cast gives null both for an id the form does not have and for a control of another
    // class. Either ends the run here, so callers can use the result without a check.
    auto* widget = qobject_cast<W*>(form_->Control(id));
    if (!widget) qFatal("no control %d", id);
    return widget;
  }
  QLineEdit* Fc(int channel) { return Control<QLineEdit>(kFcIds[channel]); }
  QComboBox* ClockList(int channel) { return Control<QComboBox>(kClockIds[channel]); }
  QString Status() { return Control<QLabel>(1077)->text(); }

  // A user's pick in the open drop-down list.
  static void Pick(QComboBox* list, int entry);
  static void Retype(QLineEdit* field, const QString& text);
  void Click(int id) { QTest::mouseClick(Control<QPushButton>(id), Qt::LeftButton); }
  // Waits for the form's operation to end.
  void WaitIdle() { QTRY_VERIFY(!worker_->IsBusy()); }
  // Lets a test treat a chassis call as synchronous: the job goes to the worker and the event loop
  // runs until the status is back.
  int RunOnWorker(std::function<int()> job);
  std::uint64_t Register(std::uint8_t command);
  void Refuse(std::uint8_t command);

  // Members are destroyed from the last to the first, so even without cleanup() the form goes
  // before the owner and the worker it was built on, and the chassis goes last. Keep this order
  // when adding a member.
  std::unique_ptr<qrv500::test::SimulatedChassis> chassis_;
  std::unique_ptr<ChassisWorker> worker_;
  std::unique_ptr<DocumentOwner> owner_;
  std::unique_ptr<FilterForm> form_;
  // Set by Open() and read by Register(), which needs the model to find the board.
  int model_ = 0;
};

// --- fixture --------------------------------------------------------------------------

int FilterFormTest::RunOnWorker(std::function<int()> job) {
  int result = 1;
  bool done = false;
  // The callback writes into locals of this function by reference, so the function must not return
  // before it has run. A wait that times out therefore ends the process instead of returning a
  // status.
  worker_->Run(this, nullptr, QString(), std::move(job), [&](int status) {
    result = status;
    done = true;
  });
  if (!QTest::qWaitFor([&] { return done; })) qFatal("worker job did not end");
  return result;
}

void FilterFormTest::init() {
  // The simulated rack is up before communication is initialised; cleanup() goes the other way and
  // terminates communication while the rack still stands.
  chassis_ = std::make_unique<qrv500::test::SimulatedChassis>(kRack);
  worker_ = std::make_unique<ChassisWorker>();
  // Called through the worker like the forms' own operations. A status other than 0 fails init(),
  // and Qt Test then does not run the test function.
  QCOMPARE(RunOnWorker([] { return InitializeQRV500Communication(0); }), 0);
}

void FilterFormTest::cleanup() {
  if (worker_) {
    // A form's operation may still be running when a test ends early, so the worker has to become
    // idle before the connection is closed.
    QVERIFY(test::WaitUntilIdle(*worker_));
    RunOnWorker([] { return TerminateQRV500Communication(); });
  }
  // The form goes first because it was made with references to the owner and the worker.
  form_.reset();
  owner_.reset();
  worker_.reset();
  chassis_.reset();
}

// Call it once per fixture. It replaces owner_ before form_, so a form from an earlier call would
// outlive its document owner; tests that open a second model run cleanup() and init() in between.
FilterForm& FilterFormTest::Open(int model, const std::function<void(FilterDocument&)>& prepare) {
  model_ = model;
  const DocumentTemplate* row = FindTemplate(model);
  if (!row) qFatal("no template for %d", model);
  owner_ = std::make_unique<DocumentOwner>(*row, qrv500::documents::NewDocument(model));
  // The address must match kRack, or the form's operations would not reach the module that
  // Register() looks at.
  Document().SetModuleAddress(0, BoardOf(model));
  if (prepare) prepare(Document());
  // The cast is not checked at run time, so Open() is meant for models whose template makes a
  // FilterForm.
  form_.reset(static_cast<FilterForm*>(row->make_form(*owner_, *worker_, nullptr)));
  // Fills the controls from the document, which is why prepare has to run before it.
  form_->OnInitialUpdate();
  form_->show();
  return *form_;
}

void FilterFormTest::Pick(QComboBox* list, int entry) {
  // Goes through the popup and the Return key because QComboBox reports such a choice as the
  // user's. A call to setCurrentIndex on the list itself would not emit activated(). It also lets
  // a test choose an empty entry, which the arrow keys pass over.
  list->showPopup();
  QAbstractItemView* view = list->view();
  view->setCurrentIndex(view->model()->index(entry, 0));
  QTest::keyClick(view, Qt::Key_Return);
}

void FilterFormTest::Retype(QLineEdit* field, const QString& text) {
  // Real key events make the field emit textEdited, which setText does not. The text arrives one
  // character at a time, so a rule that acts while typing also sees the partial values.
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

std::uint64_t FilterFormTest::Register(std::uint8_t command) {
  std::uint64_t value = 0;
  // Looks straight into the simulated module instead of asking through the driver, so a check does
  // not depend on the read code that other tests exercise.
  chassis_->With([&](qrv500::sim::Chassis& c) {
    value = c.ModuleAt(0, BoardOf(model_))->Register(command);
  });
  return value;
}

void FilterFormTest::Refuse(std::uint8_t command) {
  chassis_->With([command](qrv500::sim::Chassis& c) {
    // From here on the command is answered with error 3, which the form reports as "Register 1
    // Read Failure". The fault belongs to this chassis and is gone once init() has made a new one.
    qrv500::sim::Faults faults;
    faults.errors.push_back({command, kRefusal});
    c.SetFaults(faults);
  });
}

// --- what a new document shows -----------------------------------------------------------

void FilterFormTest::newDocumentShowsTheModelsDefaults_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("filterType");  // the list's entry, or the fixed text
  QTest::addColumn<QList<int>>("sameCommandIds");
  QTest::newRow("521") << 521 << "QRV-521 Multi-channel Low-pass Filter" << "Elliptic"
                       << QList<int>{32775, 32776, 32777};
  QTest::newRow("523") << 523 << "QRV-523 Multi-channel Butterworth Low-pass Filter"
                       << "Butterworth" << QList<int>{32778, 32779};
  QTest::newRow("524") << 524 << "QRV-524 Multi-channel Bessel Low-pass Filter" << "Bessel"
                       << QList<int>{32780, 32781};
  QTest::newRow("525") << 525 << "QRV-525 Multi-channel Butterworth Low-pass Filter"
                       << "Butterworth" << QList<int>{32782, 32783};
  QTest::newRow("526") << 526 << "QRV-526 Multi-channel Bessel Low-pass Filter" << "Bessel"
                       << QList<int>{32784, 32785};
  QTest::newRow("527") << 527 << "QRV-527 Multi-channel Butterworth Low-pass Filter"
                       << "Butterworth" << QList<int>{32786, 32787};
  // These two ids are not consecutive: 32789 is not among the 528's commands.
  QTest::newRow("528") << 528 << "QRV-528 Multi-channel Bessel Low-pass Filter" << "Bessel"
                       << QList<int>{32788, 32790};
  QTest::newRow("529") << 529 << "QRV-529 Multi-channel Bessel Low-pass Filter" << "Bessel"
                       << QList<int>{32791, 32792};
}

void FilterFormTest::newDocumentShowsTheModelsDefaults() {
  QFETCH(int, model);
  QFETCH(QString, caption);
  QFETCH(QString, filterType);
  QFETCH(QList<int>, sameCommandIds);

  const DocumentTemplate* row = FindTemplate(model);
  QVERIFY(row);
  owner_ = std::make_unique<DocumentOwner>(*row, qrv500::documents::NewDocument(model));
  form_.reset(static_cast<FilterForm*>(row->make_form(*owner_, *worker_, nullptr)));
  // The spies have to be connected before OnInitialUpdate(), which emits the caption. Open() would
  // run that call too early, so the form is built by hand here.
  QSignalSpy captions(form_.get(), &ModuleForm::captionChanged);
  QSignalSpy edits(form_.get(), &ModuleForm::edited);
  form_->OnInitialUpdate();
  form_->show();
  QCOMPARE(captions.size(), 1);
  QCOMPARE(captions[0][0].toString(), caption);

  const QString number = QString::number(model);
  QCOMPARE(row->FileNewName(), QString("QRV-%1 Multi-channel Low-pass Filter").arg(number));
  QCOMPARE(row->FilterName(), QString("QRV-%1 Files (*.%1)").arg(number));
  // Open() was not used, so no module address was set and both fields show the new document's 0.
  QCOMPARE(Control<QLineEdit>(1004)->text(), "0");
  QCOMPARE(Control<QLineEdit>(1000)->text(), "0");
  for (int c = 0; c < 8; ++c) {
    QCOMPARE(Control<QComboBox>(kGainIds[c])->currentText(), "1");
    QCOMPARE(ClockList(c)->currentText(), QString("Clock %1").arg(c));
    QCOMPARE(Fc(c)->text(), "1000.00");
    QVERIFY(Fc(c)->isEnabled());
    QVERIFY(!Fc(c)->isHidden());
  }
  const bool lists = model == 521;
  for (int c = 0; c < 8; ++c) {
    // The 521 offers the filter type as a list; on the other models the same ids must find no
    // control at all.
    QCOMPARE(form_->Control(kFilterTypeIds[c]) != nullptr, lists);
    if (lists) QCOMPARE(Control<QComboBox>(kFilterTypeIds[c])->currentText(), filterType);
  }
  // The fixed text stands in each row under the kept "Filter Type" heading.
  const QList<QLabel*> labels = form_->findChildren<QLabel*>();
  const auto count = std::count_if(labels.begin(), labels.end(),
                                   [&](QLabel* l) { return l->text() == filterType; });
  // One fixed label per channel gives 8. On the 521 the text is a list entry and not a label, so
  // the count is 0.
  QCOMPARE(count, lists ? 0 : 8);
  QVERIFY(std::any_of(labels.begin(), labels.end(),
                      [](QLabel* l) { return l->text() == "Filter Type"; }));

  QVERIFY(Control<QRadioButton>(1053)->isChecked());   // DC
  QVERIFY(Control<QRadioButton>(1056)->isChecked());   // Ground 0-3
  QVERIFY(Control<QRadioButton>(1058)->isChecked());   // Ground 4-7
  QVERIFY(Control<QRadioButton>(1060)->isChecked());
  QCOMPARE(Control<QRadioButton>(1060)->text(), number + " Parallel");
  QCOMPARE(Control<QRadioButton>(1061)->text(), number + " Multiplex");
  QCOMPARE(Control<QRadioButton>(1062)->text(), "540 Scope");
  QCOMPARE(Control<QLineEdit>(1055)->text(), "0");
  QCOMPARE(Control<QComboBox>(1063)->currentText(), "0");
  QCOMPARE(Status(), QString());

  const QList<ModuleForm::SameCommand> commands = form_->SameCommands();
  QCOMPARE(commands.size(), sameCommandIds.size());
  const QStringList texts = lists ? QStringList{"Gain", "Filter Type", "Clock Source"}
                                  : QStringList{"Gain", "Clock Source"};
  // The position gives the key, starting at F3. On the 521 Clock Source is third and gets F5; on
  // the other models, which have no Filter Type command, it moves up to F4.
  for (int i = 0; i < commands.size(); ++i) {
    QCOMPARE(commands[i].id, sameCommandIds[i]);
    QCOMPARE(commands[i].text, texts[i]);
    QCOMPARE(commands[i].shortcut, QKeySequence(Qt::Key_F3 + i));  // never F5 but on the 521
  }
  // Filling the controls from the document must not count as a user's edit.
  QCOMPARE(edits.size(), 0);
}

void FilterFormTest::clockSourceListsHaveTheChannelsEntries() {
  Open(521);
  // Entry i is clock source i; "" a source the channel cannot use.
  const QStringList expected[8] = {
      {"Clock 0", "Clock 1", "", "", "", "", "", "", "External Clock 0", "", ""},
      {"Clock 0", "Clock 1", "", "", "", "", "", "", "External Clock 0", "", "", ""},
      {"Clock 0", "Clock 1", "Clock 2", "", "", "", "", "", "External Clock 0",
       "External Clock 1", "", ""},
      {"Clock 0", "Clock 1", "", "Clock 3", "", "", "", "", "External Clock 0",
       "External Clock 1", "", ""},
      {"Clock 0", "Clock 1", "", "", "Clock 4", "", "", "", "External Clock 0", "",
       "External Clock 2", ""},
      {"Clock 0", "Clock 1", "", "", "", "Clock 5", "", "", "External Clock 0", "",
       "External Clock 2", ""},
      {"Clock 0", "Clock 1", "", "", "", "", "Clock 6", "", "External Clock 0", "", "",
       "External Clock 3"},
      {"Clock 0", "Clock 1", "", "", "", "", "", "Clock 7", "External Clock 0", "", "",
       "External Clock 3"},
  };
  // Blanks are compared too, because an entry's position is the value stored in the document.
  // Beside Clock 0, Clock 1, its own clock and External Clock 0, a channel from 2 up has one
  // external clock shared by its pair: 1 for channels 2 and 3, 2 for 4 and 5, 3 for 6 and 7.
  // Channel 0's list has 11 entries instead of 12, and valuesWithoutEntryAreSentAsNewValues builds
  // on that.
  for (int c = 0; c < 8; ++c) {
    QStringList entries;
    for (int i = 0; i < ClockList(c)->count(); ++i) entries << ClockList(c)->itemText(i);
    QCOMPARE(entries, expected[c]);
  }
  // Channel 5 stands for the others here: 1017 is its gain list and 1036 its filter type list. The
  // positions matter to later tests, where gain entry 6 means "100" and entry 3 means "10".
  QStringList gains;
  for (int i = 0; i < Control<QComboBox>(1017)->count(); ++i)
    gains << Control<QComboBox>(1017)->itemText(i);
  QCOMPARE(gains, (QStringList{"1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"}));
  QCOMPARE(Control<QComboBox>(1036)->count(), 2);
  QCOMPARE(Control<QComboBox>(1036)->itemText(1), "Linear Phase");
  QCOMPARE(Control<QComboBox>(1063)->count(), 8);
  QCOMPARE(Control<QComboBox>(1063)->itemText(7), "7");
}

// --- the cut-off fields ---------------------------------------------------------------

void FilterFormTest::cutoffFieldsFollowSharedClocks_data() {
  // Among channels on one clock source the lowest-numbered keeps an enabled field, whichever
  // channel the clock is named after. The later ones are disabled and show the cut-off that the
  // shared filter clock gives them with their own filter type.
  QTest::addColumn<int>("model");
  QTest::addColumn<QList<Step>>("steps");
  QTest::addColumn<QList<FieldState>>("expected");

  // Channel 0 is Elliptic with ratio 50, so 1000 Hz needs a filter clock of 50000 Hz. Linear Phase
  // divides the same clock by 100, which leaves channel 1 at 500.00.
  QTest::newRow("Linear Phase follower of Clock 0")
      << 521
      << QList<Step>{{Step::Clock, 1, 0}, {Step::FilterType, 1, 1}}
      << QList<FieldState>{{0, "1000.00", true, false}, {1, "500.00", false, false}};
  // Leaving the shared clock enables the field again but does not bring back the 1000.00 it showed
  // before.
  QTest::newRow("back on its own clock it keeps the value")
      << 521
      << QList<Step>{{Step::Clock, 1, 0}, {Step::FilterType, 1, 1}, {Step::Clock, 1, 1}}
      << QList<FieldState>{{1, "500.00", true, false}};
  // 333.333 Elliptic -> channel 2 Linear Phase 166.67 -> channel 5 Elliptic 333.34: channel
  // 5 follows channel 2's rounded text, not channel 0's.
  QTest::newRow("chain 0, 2, 5 on Clock 1")
      << 521
      << QList<Step>{{Step::Clock, 1, 0}, {Step::Clock, 0, 1}, {Step::Clock, 2, 1},
                     {Step::Clock, 5, 1}, {Step::FilterType, 2, 1},
                     {Step::TypeFc, 0, 0, "333.333"}}
      << QList<FieldState>{{0, "333.333", true, false}, {1, "1000.00", true, false},
                           {2, "166.67", false, false}, {5, "333.34", false, false},
                           {3, "1000.00", true, false}};
  // The typed field keeps its text as typed, "1200", while the follower's text is written by the
  // form with two decimals.
  QTest::newRow("master typed into, followers follow")
      << 524
      << QList<Step>{{Step::Clock, 3, 0}, {Step::TypeFc, 0, 0, "1200"}}
      << QList<FieldState>{{0, "1200", true, false}, {3, "1200.00", false, false}};
  // Channel 2 could use the same external clock but stays on its own, so its field must remain as
  // it was.
  QTest::newRow("External Clock 1 hides the field")
      << 521 << QList<Step>{{Step::Clock, 3, kExternalClock1}}
      << QList<FieldState>{{3, "1000.00", true, true}, {2, "1000.00", true, false}};
  QTest::newRow("External Clock 1 on channels 2 and 3")
      << 521
      << QList<Step>{{Step::Clock, 3, kExternalClock1}, {Step::Clock, 2, kExternalClock1}}
      << QList<FieldState>{{2, "1000.00", true, true}, {3, "1000.00", false, true}};
}

void FilterFormTest::cutoffFieldsFollowSharedClocks() {
  QFETCH(int, model);
  QFETCH(QList<Step>, steps);
  QFETCH(QList<FieldState>, expected);
  Open(model);
  // The steps go through the controls in the given order, because a follower is worked out from
  // what the fields show at that moment. The chain row relies on it: channel 0 gets its new
  // cut-off last, and the others must catch up.
  for (const Step& step : steps) {
    switch (step.action) {
      case Step::Clock:
        Pick(ClockList(step.channel), step.entry);
        break;
      case Step::FilterType:
        Pick(Control<QComboBox>(kFilterTypeIds[step.channel]), step.entry);
        break;
      case Step::TypeFc:
        Retype(Fc(step.channel), step.text);
        break;
    }
  }
  for (const FieldState& state : expected) {
    QCOMPARE(Fc(state.channel)->text(), state.text);
    QCOMPARE(Fc(state.channel)->isEnabled(), state.enabled);
    QCOMPARE(Fc(state.channel)->isHidden(), state.hidden);
  }
}

void FilterFormTest::keyboardStepsActAndPassOverEmptyEntries() {
  Open(521);
  QSignalSpy edits(form_.get(), &ModuleForm::edited);
  // Channel 1 from "Clock 1" up to "Clock 0": it now follows channel 0.
  QTest::keyClick(ClockList(1), Qt::Key_Up);
  QCOMPARE(ClockList(1)->currentIndex(), 0);
  QVERIFY(!Fc(1)->isEnabled());
  // One step of the keyboard is one edit, even though the clock change also alters the cut-off
  // field.
  QCOMPARE(edits.size(), 1);
  // Channel 4 down from "Clock 4" passes the empty entries 5 to 7.
  QTest::keyClick(ClockList(4), Qt::Key_Down);
  QCOMPARE(ClockList(4)->currentText(), "External Clock 0");
  QVERIFY(Fc(4)->isHidden());
  // From entry 8 the blank 9 is passed over and 10 is reached. Entry 11 is blank for channel 4 as
  // well, so the next Down finds nothing.
  QTest::keyClick(ClockList(4), Qt::Key_Down);
  QCOMPARE(ClockList(4)->currentText(), "External Clock 2");
  const qsizetype edits_before = edits.size();
  QTest::keyClick(ClockList(4), Qt::Key_Down);  // nothing below
  QCOMPARE(ClockList(4)->currentText(), "External Clock 2");
  QCOMPARE(edits.size(), edits_before);
  // Two steps undo the way down: 10 to 8, then over the blanks 7, 6 and 5 to 4.
  QTest::keyClick(ClockList(4), Qt::Key_Up);
  QTest::keyClick(ClockList(4), Qt::Key_Up);
  QCOMPARE(ClockList(4)->currentText(), "Clock 4");
  QVERIFY(!Fc(4)->isHidden());
  // A keyboard change of a filter type acts at once: clamp, then refresh.
  Retype(Fc(2), "80000");
  QTest::keyClick(Control<QComboBox>(kFilterTypeIds[2]), Qt::Key_Down);
  // 80000 is inside the Elliptic range, which ends at 100000, but Linear Phase ends at 50000.
  QCOMPARE(Fc(2)->text(), "50000.00");
}

void FilterFormTest::wheelStepsPassOverEmptyEntriesAndStopAtTheEnds_data() {
  QTest::addColumn<int>("channel");
  QTest::addColumn<int>("from");   // the document's clock source
  QTest::addColumn<int>("notches");  // > 0 away from the user: up the list
  QTest::addColumn<int>("to");
  QTest::newRow("0 up at the top") << 0 << 0 << 1 << 0;
  QTest::newRow("0 down to Clock 1") << 0 << 0 << -1 << 1;
  // Channel 0 has blanks at 2 to 7, so a single notch goes from 1 to 8.
  QTest::newRow("0 down past the empty entries") << 0 << 1 << -1 << kExternalClock0;
  QTest::newRow("0 down at its last entry") << 0 << kExternalClock0 << -1 << kExternalClock0;
  QTest::newRow("1 up at the top") << 1 << 0 << 1 << 0;
  QTest::newRow("1 up to Clock 0") << 1 << 1 << 1 << 0;
  QTest::newRow("2 up from External Clock 1") << 2 << kExternalClock1 << 1 << kExternalClock0;
  QTest::newRow("3 down from its own") << 3 << 3 << -1 << kExternalClock0;
  QTest::newRow("4 up past the empty entries") << 4 << 4 << 1 << 1;
  // The plain 10 and 11 in these rows are External Clock 2 and External Clock 3. Here the blank 9
  // is passed over.
  QTest::newRow("4 down past an empty entry") << 4 << kExternalClock0 << -1 << 10;
  QTest::newRow("4 down at the end") << 4 << 10 << -1 << 10;
  QTest::newRow("5 up from External Clock 2") << 5 << 10 << 1 << kExternalClock0;
  QTest::newRow("6 down to External Clock 3") << 6 << kExternalClock0 << -1 << 11;
  QTest::newRow("7 up from its own") << 7 << 7 << 1 << 1;
  QTest::newRow("7 down at the end") << 7 << 11 << -1 << 11;
}

void FilterFormTest::wheelStepsPassOverEmptyEntriesAndStopAtTheEnds() {
  QFETCH(int, channel);
  QFETCH(int, from);
  QFETCH(int, notches);
  QFETCH(int, to);
  // The start position comes from the document and not from a pick, so the spy below sees nothing
  // but the wheel's effect.
  Open(521, [&](FilterDocument& d) { d.m_nClockSource[channel] = from; });
  QCOMPARE(ClockList(channel)->currentIndex(), from);
  QSignalSpy edits(form_.get(), &ModuleForm::edited);
  QComboBox* list = ClockList(channel);
  const QPointF middle = QRectF(list->rect()).center();
  // One notch is 120 units of vertical angle, positive when turned away from the user. The event
  // is sent synchronously, so the list can be checked straight afterwards.
  QWheelEvent wheel(middle, list->mapToGlobal(middle), QPoint(),
                    QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(list, &wheel);
  QCOMPARE(list->currentIndex(), to);
  // A wheel that cannot move the list must not mark the form as edited.
  QCOMPARE(edits.size(), to == from ? 0 : 1);
  QCOMPARE(Fc(channel)->isHidden(), to >= kExternalClock0);
}

void FilterFormTest::emptyClockEntrySelectsTheChannelsOwn_data() {
  QTest::addColumn<int>("channel");
  QTest::addColumn<int>("entry");
  // Channel 4 has no Clock 5, so entry 5 is blank and the list must fall back to entry 4, "Clock
  // 4".
  QTest::newRow("channel 4 entry 5") << 4 << 5;
  QTest::newRow("channel 0 entry 10") << 0 << 10;
  QTest::newRow("channel 7 entry 9") << 7 << 9;
}

void FilterFormTest::emptyClockEntrySelectsTheChannelsOwn() {
  QFETCH(int, channel);
  QFETCH(int, entry);
  Open(521);
  Pick(ClockList(channel), entry);
  QCOMPARE(ClockList(channel)->currentIndex(), channel);
  QCOMPARE(ClockList(channel)->currentText(), QString("Clock %1").arg(channel));
  QVERIFY(!Fc(channel)->isHidden());
  // Copies the controls into the document; the check after it shows that the fallback is stored
  // and not just displayed.
  form_->UpdateDocumentFromForm();
  QCOMPARE(Document().m_nClockSource[channel], channel);
}

void FilterFormTest::sameClockSourceOnExternalClockHidesEveryField() {
  Open(521);
  Pick(ClockList(0), kExternalClock0);
  // Created after the pick, so it counts the command alone.
  QSignalSpy edits(form_.get(), &ModuleForm::edited);
  // Position 2 is Clock Source on the 521; on the other models the list ends at position 1.
  form_->SameCommands()[2].run();
  for (int c = 0; c < 8; ++c) {
    QCOMPARE(ClockList(c)->currentText(), "External Clock 0");
    QVERIFY(Fc(c)->isHidden());
    // External clocks follow the same rule as internal ones: channel 0 leads, and the rest are
    // disabled as followers although no field is visible.
    QCOMPARE(Fc(c)->isEnabled(), c == 0);
    // The command writes the document itself, as UpdateDocumentFromForm() was not called here.
    QCOMPARE(Document().m_nClockSource[c], kExternalClock0);
  }
  QCOMPARE(edits.size(), 1);
  // The change is announced through the edited signal, and the owner's own modified flag stays
  // down.
  QVERIFY(!owner_->IsModified());
}

void FilterFormTest::sameGainAndFilterTypeCopyChannel0() {
  Open(521);
  Pick(Control<QComboBox>(kGainIds[0]), 6);
  // Typed while channel 3 is still Elliptic, where 80000 is allowed. Under Linear Phase it is
  // above the limit of 50000, which makes the check after the commands meaningful.
  Retype(Fc(3), "80000");
  Pick(Control<QComboBox>(kFilterTypeIds[0]), 1);
  QSignalSpy edits(form_.get(), &ModuleForm::edited);
  form_->SameCommands()[0].run();
  form_->SameCommands()[1].run();
  for (int c = 0; c < 8; ++c) {
    QCOMPARE(Control<QComboBox>(kGainIds[c])->currentText(), "100");
    QCOMPARE(Control<QComboBox>(kFilterTypeIds[c])->currentText(), "Linear Phase");
    QCOMPARE(Document().m_nGain[c], 6);
    QCOMPARE(Document().m_nFilterType[c], 1);
  }
  QCOMPARE(Fc(3)->text(), "80000");  // Same Filter Type does not clamp
  // One edit per command, not one per channel changed.
  QCOMPARE(edits.size(), 2);
  form_->SameCommands()[0].run();  // nothing left to change
  QCOMPARE(edits.size(), 2);
  QVERIFY(!owner_->IsModified());
}

void FilterFormTest::clampsHoldCutoffsInTheirRange_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<int>("channel");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("toLinearPhase");  // the filter type change clamps; else Apply
  QTest::addColumn<QString>("shown");
  QTest::addColumn<double>("sentHz");  // the filter clock the module receives
  QTest::newRow("80000 to Linear Phase") << 521 << 5 << "80000" << true << "50000.00" << 0.0;
  // The clock sent is the shown cut-off times the ratio: 1.00 x 50 = 50 Hz for Elliptic. The row
  // before has 0.0 because its test returns before anything is sent.
  QTest::newRow("0.2 Elliptic at Apply") << 521 << 0 << "0.2" << false << "1.00" << 50.0;
  QTest::newRow("above the Elliptic range") << 521 << 6 << "250000" << false << "100000.00"
                                            << 5e6;
  QTest::newRow("inside keeps its text") << 521 << 2 << "1234.5" << false << "1234.5"
                                         << 61725.0;
  // Text without a number ends at the lower limit, like a value that is too small.
  QTest::newRow("not a number") << 521 << 1 << "abc" << false << "1.00" << 50.0;
  // The other models use ratio 100, so 40000.00 gives 4 MHz. In the next row the minimum of 0.50
  // gives 50 Hz, the same lowest clock as 1.00 on the 521.
  QTest::newRow("526 above its maximum") << 526 << 3 << "45000" << false << "40000.00" << 4e6;
  QTest::newRow("526 below its minimum") << 526 << 7 << "0.3" << false << "0.50" << 50.0;
  // The limit itself is in range, so the text is not rewritten as "60000.00".
  QTest::newRow("524 at its maximum") << 524 << 4 << "60000" << false << "60000" << 6e6;
}

void FilterFormTest::clampsHoldCutoffsInTheirRange() {
  QFETCH(int, model);
  QFETCH(int, channel);
  QFETCH(QString, typed);
  QFETCH(bool, toLinearPhase);
  QFETCH(QString, shown);
  QFETCH(double, sentHz);
  Open(model);
  Retype(Fc(channel), typed);
  if (toLinearPhase) {
    Pick(Control<QComboBox>(kFilterTypeIds[channel]), 1);
    QCOMPARE(Fc(channel)->text(), shown);
    return;
  }
  QCOMPARE(Fc(channel)->text(), typed);  // typing alone never clamps
  Click(1002);
  // Compared before waiting: the fields are clamped within the click, not when the module has
  // answered.
  QCOMPARE(Fc(channel)->text(), shown);
  WaitIdle();
  QCOMPARE(Status(), "MODULE PROGRAMMED SUCCESSFULLY");
  QCOMPARE(Register(kFrequencyWordRegister + channel), Word(sentHz));
  // The document must hold the clamped cut-off and not the typed one. For 0.2 on the 521 that is
  // 50 / 50 = 1 Hz.
  QCOMPARE(Document().m_dFc[channel], sentHz / qrv500::filter::ClockRatio(model == 521 ? 0 : 1));
}

void FilterFormTest::pacerClockRule_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("sent");
  QTest::newRow("300") << "300" << "255" << 255;
  QTest::newRow("-7") << "-7" << "0" << 0;
  QTest::newRow("-1") << "-1" << "0" << 0;
  QTest::newRow("0 stays") << "0" << "0" << 0;
  QTest::newRow("256") << "256" << "255" << 255;
  // Text that is not a number stays in the field and is sent as 0. In the next row the leading
  // digits count, so "12x" sends 12 and keeps its letter.
  QTest::newRow("letters stay") << "abc" << "abc" << 0;
  QTest::newRow("digits then letters") << "12x" << "12x" << 12;
  QTest::newRow("255 stays") << "255" << "255" << 255;
  QTest::newRow("huge") << "99999999999" << "255" << 255;
}

void FilterFormTest::pacerClockRule() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  QFETCH(int, sent);
  Open(525);
  Retype(Control<QLineEdit>(1055), typed);
  // Checked before the click on 1002, because this field is corrected while typing. The cut-off
  // fields wait until Apply or a change of filter type.
  QCOMPARE(Control<QLineEdit>(1055)->text(), shown);
  Click(1002);
  WaitIdle();
  QCOMPARE(Register(kPacerClockRegister), static_cast<std::uint64_t>(sent));
}

// A file or a module can give values the lists have no entry for.
void FilterFormTest::valuesWithoutEntryAreSentAsNewValues() {
  // The two models differ in the filter type: the 521 chooses it from a list, the 527 has it
  // fixed, so a bad stored type is replaced in different ways.
  for (const int model : {521, 527}) {
    Open(model, [](FilterDocument& d) {
      d.m_nGain[2] = 14;
      d.m_nFilterType[3] = 4;
      d.m_nClockSource[0] = 11;  // channel 0 has no entry 11
      d.m_nClockSource[5] = 3;   // an empty entry of channel 5
      d.m_nOutputMode = 5;
      d.m_nOutputChannel = -1;
      d.m_nPacerClock = 900;
      d.m_dFc[3] = 200000.0;
    });
    QCOMPARE(Control<QComboBox>(kGainIds[2])->currentText(), "1");
    QCOMPARE(ClockList(0)->currentText(), "Clock 0");
    QCOMPARE(ClockList(5)->currentText(), "Clock 5");
    QVERIFY(Control<QRadioButton>(1060)->isChecked());
    QCOMPARE(Control<QComboBox>(1063)->currentText(), "0");
    // Out of range is not the same as without entry: 900 is held at the limit of 255 and does not
    // go back to the new document's 0.
    QCOMPARE(Control<QLineEdit>(1055)->text(), "255");
    Click(1002);
    WaitIdle();
    QCOMPARE(Status(), "MODULE PROGRAMMED SUCCESSFULLY");
    // After Apply the bad type 4 has become Elliptic, 0, on the 521, and the fixed type 1 on the
    // 527.
    const int newType = model == 521 ? 0 : 1;
    QCOMPARE(Document().m_nFilterType[3], newType);
    // Elliptic on the 521 (up to 100 kHz, ratio 50), the fixed type on the 527.
    QCOMPARE(Register(kFrequencyWordRegister + 3), Word(model == 521 ? 5e6 : 7e6));
    QCOMPARE(Register(kPacerClockRegister), std::uint64_t{255});
    // Open() needs a fresh fixture for the next model.
    cleanup();
    init();
  }
}

// The fill's one refresh, at channel 7's field, sees every control filled.
void FilterFormTest::openingRefreshesTheCutoffFields() {
  Open(521, [](FilterDocument& d) {
    d.m_nClockSource[3] = 0;
    d.m_nFilterType[3] = 1;
    d.m_dFc[0] = 1200.0;
    d.m_nClockSource[6] = 11;
    d.m_nClockSource[7] = 11;
  });
  // Channel 3 is Linear Phase on channel 0's clock, so 1200 x 50 / 100 gives 600.00, whatever
  // cut-off the document held for channel 3.
  QCOMPARE(Fc(3)->text(), "600.00");
  QVERIFY(!Fc(3)->isEnabled());
  QVERIFY(Fc(6)->isHidden());
  QVERIFY(Fc(7)->isHidden());
  // Channels 6 and 7 share External Clock 3, so 7 is a follower and disabled as well as hidden.
  QVERIFY(!Fc(7)->isEnabled());
  QVERIFY(Fc(5)->isEnabled());
}

// --- operations ---------------------------------------------------------------------

void FilterFormTest::getParametersShowsTheModule() {
  Open(521);
  {
    // A separate document programs the module behind the form's back, so the read has values to
    // bring that the form does not show yet.
    qrv500::documents::CQRV521Doc sent;
    sent.OnNewDocument();
    sent.SetModuleAddress(0, BoardOf(521));
    sent.m_nGain = {0, 1, 2, 3, 4, 5, 6, 7};
    sent.m_nFilterType = {0, 1, 0, 0, 0, 0, 0, 1};
    sent.m_nClockSource = {1, 1, 2, 9, 4, 5, 6, 7};
    sent.m_dFc = {2000.0, 4000.0, 3000.0, 0.0, 1000.0, 1000.0, 1000.0, 1000.0};
    sent.m_nPacerClock = 17;
    sent.m_nCoupling = 1;
    sent.m_nOutputMode = 2;
    sent.m_nOutputChannel = 6;
    QCOMPARE(RunOnWorker([&] { return sent.ProgramModule(); }), 0);
  }
  QSignalSpy edits(form_.get(), &ModuleForm::edited);
  form_->OnGetParameters();
  // The read runs on the worker and its result needs the event loop, so right after the call the
  // form must still be disabled.
  QVERIFY(!form_->isEnabled());
  WaitIdle();
  QVERIFY(form_->isEnabled());
  QCOMPARE(Status(), "MODULE READ SUCCESSFULLY");
  QCOMPARE(Control<QComboBox>(kGainIds[7])->currentText(), "200");
  QCOMPARE(Control<QComboBox>(kFilterTypeIds[1])->currentText(), "Linear Phase");
  QCOMPARE(ClockList(1)->currentText(), "Clock 1");
  QVERIFY(!Fc(1)->isEnabled());  // follows channel 0 on Clock 1
  QVERIFY(Fc(3)->isHidden());
  QCOMPARE(Control<QLineEdit>(1055)->text(), "17");
  QVERIFY(Control<QRadioButton>(1054)->isChecked());
  QVERIFY(Control<QRadioButton>(1062)->isChecked());
  QCOMPARE(Control<QComboBox>(1063)->currentText(), "6");
  QVERIFY(owner_->IsModified());  // a successful read marks the document
  // Values that come from the module are not the user's edits, even though the owner's flag is
  // set.
  QCOMPARE(edits.size(), 0);
}

void FilterFormTest::getParametersFailureLeavesTheControls() {
  Open(523);
  Click(1002);  // the module now holds the new document's values
  WaitIdle();
  // Clears the flag so that the last check can tell whether the failed read set it.
  owner_->SetModified(false);
  // These three changes make the form differ from the module, so a partial refill of the controls
  // would show.
  Pick(Control<QComboBox>(kGainIds[1]), 3);
  Retype(Fc(6), "777");
  Pick(ClockList(2), 0);
  Refuse(kGroupBRead);  // the read of channel 4
  form_->OnGetParameters();
  WaitIdle();
  QCOMPARE(Status(), "FATAL ERROR: Register 1 Read Failure");
  QCOMPARE(Control<QComboBox>(kGainIds[1])->currentText(), "10");
  QCOMPARE(Fc(6)->text(), "777");
  QCOMPARE(ClockList(2)->currentText(), "Clock 0");
  // Still a follower of channel 0 on Clock 0, as the user had set it.
  QVERIFY(!Fc(2)->isEnabled());
  // Channels 0 to 3 were read into the document all the same.
  QCOMPARE(Document().m_nClockSource[2], 2);
  QVERIFY(!owner_->IsModified());
}

// Every control set by the user reaches the module; a second document reads it back.
void FilterFormTest::applySendsEveryControl() {
  Open(521);
  Retype(Control<QLineEdit>(1000), "1");  // the 521's board
  // A different gain per channel, so that swapped channels would be noticed: channel 0 gets entry
  // 9 and channel 7 entry 2.
  for (int c = 0; c < 8; ++c) Pick(Control<QComboBox>(kGainIds[c]), 9 - c);
  Pick(Control<QComboBox>(kFilterTypeIds[4]), 1);
  Pick(ClockList(5), 10);  // External Clock 2
  Pick(ClockList(7), 1);
  Retype(Fc(2), "2500");
  QTest::mouseClick(Control<QRadioButton>(1054), Qt::LeftButton);  // AC
  QTest::mouseClick(Control<QRadioButton>(1059), Qt::LeftButton);  // -2.5V on 4-7 only
  QTest::mouseClick(Control<QRadioButton>(1061), Qt::LeftButton);  // multiplexed
  Pick(Control<QComboBox>(1063), 5);
  Retype(Control<QLineEdit>(1055), "42");
  Click(1002);
  WaitIdle();
  QCOMPARE(Status(), "MODULE PROGRAMMED SUCCESSFULLY");

  // A fresh document at the same address holds new-document values, so what is compared below must
  // have come from the module.
  qrv500::documents::CQRV521Doc read;
  read.OnNewDocument();
  read.SetModuleAddress(0, BoardOf(521));
  QCOMPARE(RunOnWorker([&] { return read.ReadModule(); }), 0);
  QCOMPARE(read.m_nGain, (std::array<int, 8>{9, 8, 7, 6, 5, 4, 3, 2}));
  QCOMPARE(read.m_nFilterType, (std::array<int, 8>{0, 0, 0, 0, 1, 0, 0, 0}));
  QCOMPARE(read.m_nClockSource, (std::array<int, 8>{0, 1, 2, 3, 4, 10, 6, 1}));
  // The cut-off comes back through the frequency word, which holds a clock in finite steps. It is
  // therefore compared within 0.5 percent, here 12.5 Hz.
  QVERIFY(qAbs(read.m_dFc[2] - 2500.0) < 2500.0 * 0.005);
  QCOMPARE(read.m_nCoupling, 1);
  QCOMPARE(read.m_nReferenceA, 0);
  QCOMPARE(read.m_nReferenceB, 1);
  QCOMPARE(read.m_nOutputMode, 1);
  QCOMPARE(read.m_nOutputChannel, 5);
  QCOMPARE(read.m_nPacerClock, 42);
}

void FilterFormTest::okProgramsThenAsksToClose() {
  Open(521);
  QSignalSpy edits(form_.get(), &ModuleForm::edited);
  QSignalSpy closes(form_.get(), &ModuleForm::closeDocumentRequested);
  Pick(Control<QComboBox>(kGainIds[0]), 9);
  QCOMPARE(edits.size(), 1);
  std::uint64_t group_a_at_close = 0;
  // Takes the register's value at the moment the form asks to close. A look after the wait could
  // not tell whether the programming came before the request or after it.
  connect(form_.get(), &ModuleForm::closeDocumentRequested, this,
          [&] { group_a_at_close = Register(32); });
  Click(1001);
  QCOMPARE(closes.size(), 0);  // after the handler, once programmed
  QVERIFY(closes.wait());
  QCOMPARE(Status(), "MODULE PROGRAMMED SUCCESSFULLY");
  QCOMPARE(Document().m_nGain[0], 9);
  QVERIFY(group_a_at_close != 0);  // channel 0's gain had reached the module
  QVERIFY(owner_->IsModified());

  // A failed program closes all the same.
  cleanup();
  init();
  Open(526);
  QSignalSpy failed_closes(form_.get(), &ModuleForm::closeDocumentRequested);
  // Has to follow init(), since the fault is set on the chassis that init() has just made.
  Refuse(32);
  Click(1001);
  QVERIFY(failed_closes.wait());
  QCOMPARE(Status(), "FATAL ERROR: Register 1 Read Failure");  // error number 3
  QVERIFY(!owner_->IsModified());
}

void FilterFormTest::cancelTakesTheValuesAndClosesWithoutProgramming() {
  Open(528);
  QSignalSpy edits(form_.get(), &ModuleForm::edited);
  QSignalSpy closes(form_.get(), &ModuleForm::closeDocumentRequested);
  Click(1003);
  QCOMPARE(closes.size(), 1);  // once; the shell closes after the handler has returned
  QCOMPARE(edits.size(), 0);  // untouched: the shell closes without asking
  QVERIFY(!owner_->IsModified());

  Retype(Control<QLineEdit>(1004), "3");
  Click(1003);
  QCOMPARE(closes.size(), 2);
  QVERIFY(!edits.isEmpty());
  // Cancel still copies the controls into the document; it just leaves out the programming.
  QCOMPARE(Document().m_nChassisAddress, 3);
  // Starts at 1 so that the check fails if the count was not fetched. A result of 0 also means
  // that opening the connection and the form sent no counted request.
  unsigned requests = 1;
  chassis_->With([&](qrv500::sim::Chassis& c) { requests = c.RequestCount(); });
  QCOMPARE(requests, 0u);
}

// --- accessibility and layout ------------------------------------------------------------

void FilterFormTest::controlsAreNamedAndInTabOrder() {
  Open(521);
  const QList<QPair<int, QString>> names = {
      {1004, "Chassis Address"},       {1000, "Board Number"},
      {1001, "OK"},                    {1010, "Channel 0 Filter Fc"},
      {1048, "Channel 3 Filter Fc"},   {1005, "Channel 0 Gain"},
      {1038, "Channel 7 Filter Type"}, {1043, "Channel 5 Clock Source"},
      {1055, "Pacer Clock"},           {1063, "Output Connector Channel"},
      {1054, "AC"},
  };
  for (const auto& [id, name] : names) {
    QWidget* control = form_->Control(id);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible);
    // On Linux Qt reports a drop-down list's current entry as its name; what the list is
    // reaches a screen reader through the label that names it.
    if (qobject_cast<QComboBox*>(control)) {
      // Its own label first; a titled group box around it labels it too.
      const auto labels = accessible->relations(QAccessible::Label);
      QVERIFY(!labels.isEmpty());
      QCOMPARE(labels.front().first->text(QAccessible::Name), name);
      QCOMPARE(accessible->text(QAccessible::Name), accessible->text(QAccessible::Value));
    } else {
      QCOMPARE(accessible->text(QAccessible::Name), name);
    }
  }
  // The status line reads as its message, and says what it is in its description.
  QAccessibleInterface* status = QAccessible::queryAccessibleInterface(form_->Control(1077));
  QCOMPARE(status->text(QAccessible::Description), QStringLiteral("Status"));
  // Set through the text property and not through an operation, to show that the accessible name
  // follows the text however it is changed.
  form_->Control(1077)->setProperty("text", QStringLiteral("MODULE PROGRAMMED SUCCESSFULLY"));
  QCOMPARE(status->text(QAccessible::Name), QStringLiteral("MODULE PROGRAMMED SUCCESSFULLY"));

  // The expected order is the address fields, the buttons, then the channels row by row from gain
  // to cut-off, and last the module-wide settings.
  QList<int> order{1004, 1000, 1001, 1002, 1003};
  for (int c = 0; c < 8; ++c) order << kGainIds[c] << kFilterTypeIds[c] << kClockIds[c] << kFcIds[c];
  order << 1053 << 1054 << 1055 << 1056 << 1057 << 1058 << 1059 << 1060 << 1061 << 1062 << 1063;
  QHash<QWidget*, int> ids;
  for (const int id : order) ids.insert(form_->Control(id), id);
  QList<int> chain;
  QWidget* widget = form_->Control(1004);
  // The focus chain is a ring that also holds widgets without an id in the table, and those are
  // passed over. The size limit lets one surplus entry in, so a chain that does not come back to
  // the start ends in a failed comparison and not in an endless loop.
  do {
    if (ids.contains(widget)) chain << ids.value(widget);
    widget = widget->nextInFocusChain();
  } while (widget != form_->Control(1004) && chain.size() <= order.size());
  QCOMPARE(chain, order);
}

void FilterFormTest::controlsArePlacedInDialogUnitsOfTheFont() {
  // One model with filter type lists and one with fixed text, as their templates differ in size.
  for (const int model : {521, 529}) {
    Open(model);
    // Dialog units derive from the font, so the second size shows that the form lays itself out
    // again when the font changes.
    for (const int point_size : {9, 18}) {
      QFont font = form_->font();
      font.setPointSize(point_size);
      form_->setFont(font);
      const DialogUnits units(form_->font());
      const QSize template_size = model == 521 ? units.Size(369, 259) : units.Size(363, 257);
      QCOMPARE(form_->FormSize(), template_size);
      QVERIFY(form_->minimumSize() == template_size);
      // Rows start at 65 units and are 14 apart, which puts channel 3 at 107.
      QCOMPARE(Fc(3)->geometry(), units.Rect(280, 65 + 3 * 14, 40, 12));
      QCOMPARE(ClockList(0)->geometry(), units.Rect(208, 65, 71, 12));
      QCOMPARE(form_->Control(1001)->geometry(), units.Rect(159, 14, 50, 30));
      QCOMPARE(form_->Control(1077)->geometry(), units.Rect(13, 233, 338, 11));
      // Inside its group box, but where the template places it on the form.
      QWidget* multiplex = form_->Control(1061);
      QVERIFY(qobject_cast<QGroupBox*>(multiplex->parentWidget()));
      // A child's geometry is relative to its group box, so the position is mapped to the form
      // before it is compared with the template.
      QCOMPARE(multiplex->mapTo(form_.get(), QPoint(0, 0)), QPoint(units.X(252), units.Y(205)));
      QVERIFY(Fc(3)->alignment() & Qt::AlignRight);
    }
    if (model != 521) {
      const QList<QLabel*> labels = form_->findChildren<QLabel*>();
      const auto fixed = std::find_if(labels.begin(), labels.end(),
                                      [](QLabel* l) { return l->text() == "Bessel"; });
      QVERIFY(fixed != labels.end());
      // Computed anew because the form now has the font of the loop's last pass, 18 points.
      // Channel 0's fixed text must have moved with it.
      const DialogUnits units(form_->font());
      QCOMPARE((*fixed)->geometry(), units.Rect(153, 65, 51, 12));
    }
    cleanup();
    init();
  }
}

}  // namespace kelvo

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(kelvo::FilterFormTest)
#include "filter_form_test.moc"
