// What every module form does alike, whatever its family, against a simulated chassis:
// which changes are edits, the Same commands as one edit, the status line while an
// operation runs, and the busy rule for the form's own document and for the chassis.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

#include "auto_zero_gate.h"
#include "chassis/chassis_worker.h"
#include "docview/child_window.h"
#include "docview/document_manager.h"
#include "docview/document_owner.h"
#include "modules/module_table.h"
#include "forms/module_form.h"
#include "filled_documents.h"
#include "form_of.h"
#include "forms/status_line.h"
#include "modules/strain_gage/strain_gage_form.h"
#include "held_operation.h"
#include "modal_script.h"
#include "worker_port.h"
#include "shell_fixture.h"
#include "simulated_chassis.h"
#include "straingage/strain_gage_document.h"

namespace kelvo {
namespace {

// A filter model with filter type lists, a fixed-response one, and a strain gage model,
// each at its own board of chassis 0.
constexpr const char* kRack = "0:1=521,0:2=526,0:3=531";
// Must agree with the boards in kRack; any model other than 521 and 526 gets board 3.
int BoardOf(int model) { return model == 521 ? 1 : model == 526 ? 2 : 3; }

// Identifiers passed to ModuleForm::Control. They are the same for every model here, except that
// kStart, kResetAutoZero and kCalibrateChannel0 are used only with the strain gage model.
constexpr int kChassisAddress = 1004;
constexpr int kOk = 1001;
constexpr int kApply = 1002;
constexpr int kCancel = 1003;
constexpr int kChannel0Gain = 1005;
constexpr int kChannel1Gain = 1012;
constexpr int kDc = 1053;
constexpr int kAc = 1054;
constexpr int kParallel = 1060;
constexpr int kOutputChannel = 1063;
constexpr int kStart = 1072;
constexpr int kResetAutoZero = 1078;
constexpr int kCalibrateChannel0 = 1073;

bool IsStrainGage(int model) { return model >= 531; }

// The chassis commands of each family's form.
QList<int> ChassisCommands(int model) {
  if (IsStrainGage(model)) return {kOk, kApply, kStart, kResetAutoZero};
  return {kOk, kApply};
}

}  // namespace

class ModuleFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { test::UseTemporarySettings(); }
  void init();
  void cleanup();

  void pickingWhatIsChosenAlreadyIsNoEdit_data() { Families(); }
  void pickingWhatIsChosenAlreadyIsNoEdit();
  void aSameCommandIsOneEditAndOnlyWhenItChangesSomething_data() { Families(); }
  void aSameCommandIsOneEditAndOnlyWhenItChangesSomething();
  void theStatusLineIsEmptyWhileAnOperationRuns_data();
  void theStatusLineIsEmptyWhileAnOperationRuns();
  void nothingActsWhileTheDocumentIsBusy_data() { Families(); }
  void nothingActsWhileTheDocumentIsBusy();
  void chassisCommandsWaitForAnotherOperation_data() { Families(); }
  void chassisCommandsWaitForAnotherOperation();
  void aFormMadeWhileItsDocumentIsBusyStartsDisabled_data() { Families(); }
  void aFormMadeWhileItsDocumentIsBusyStartsDisabled();
  void aFormRefilledByGetParametersFollowsTheOtherWindowsAgain_data() { Families(); }
  void aFormRefilledByGetParametersFollowsTheOtherWindowsAgain();
  void cancelClosesTheDocumentOnceItsHandlerHasReturned_data() { Families(); }
  void cancelClosesTheDocumentOnceItsHandlerHasReturned();

 private:
  // One row for each kind of form on the rack. The tests that share this table fetch the model and
  // open it themselves.
  static void Families() {
    QTest::addColumn<int>("model");
    for (const int model : {521, 526, 531}) QTest::newRow(QByteArray::number(model)) << model;
  }

  void Open(int model);
  // Each call makes a further form on the same document and worker. It has no parent, so the
  // caller must own it and destroy it before them.
  ModuleForm* MakeForm() {
    return static_cast<ModuleForm*>(FindTemplate(model_)->make_form(*owner_, *worker_, nullptr));
  }
  // A missing control and one of another class both end the run, so callers use the result without
  // a test.
  template <class W = QWidget>
  W* Control(int id) {
    auto* widget = qobject_cast<W*>(form_->Control(id));
    if (!widget) qFatal("no control %d", id);
    return widget;
  }
  QString Status() { return form_->findChild<StatusLine*>()->text(); }
  // A user's pick in the open drop-down list.
  static void Pick(QComboBox* list, int entry);
  // Sends real mouse events rather than calling click(), so a disabled button stays without effect
  // as it would for a user.
  void Click(int id) { QTest::mouseClick(Control<QAbstractButton>(id), Qt::LeftButton); }
  // Keeps the event loop running while it waits, which the job's outcome needs to reach the form,
  // and returns false after 20 seconds.
  bool WaitIdle() { return QTest::qWaitFor([this] { return !worker_->IsBusy(); }, 20000); }
  // Counts what the simulated chassis has received since init made it; 0 proves that a test sent
  // nothing to a module.
  unsigned Requests() {
    unsigned count = 0;
    chassis_->With([&](qrv500::sim::Chassis& c) { count = c.RequestCount(); });
    return count;
  }

  // Declared in the order they depend on each other: the form uses the owner and the worker, and
  // the worker talks to the chassis.
  std::unique_ptr<qrv500::test::SimulatedChassis> chassis_;
  std::unique_ptr<ChassisWorker> worker_;
  std::unique_ptr<DocumentOwner> owner_;
  std::unique_ptr<ModuleForm> form_;
  int model_ = 0;
};

// The chassis has to exist before the worker opens its port. Both are new for every row, so
// programmed values and request counts do not carry over.
void ModuleFormTest::init() {
  chassis_ = std::make_unique<qrv500::test::SimulatedChassis>(kRack);
  worker_ = std::make_unique<ChassisWorker>();
  QCOMPARE(test::OpenPortOnWorker(*worker_, this), 0);
}

// The port is closed first, while everything a job might still use is alive; going on with a job
// unfinished would destroy objects under it, hence the qFatal. The rest goes in reverse order of
// dependence.
void ModuleFormTest::cleanup() {
  if (!test::ClosePortOnWorker(*worker_, this)) qFatal("the worker did not end its jobs");
  form_.reset();
  owner_.reset();
  worker_.reset();
  chassis_.reset();
}

void ModuleFormTest::Open(int model) {
  model_ = model;
  owner_ = std::make_unique<DocumentOwner>(*FindTemplate(model), qrv500::documents::NewDocument(model));
  // The address is set in the document before the form is made, so the form starts out with the
  // board that kRack has for this model and no edit is counted for it.
  owner_->Document().SetModuleAddress(0, BoardOf(model));
  // Replaces the automatic zero timing so that a calibration run does not spend the test's time
  // waiting between polls.
  if (IsStrainGage(model))
    owner_->DocumentAs<qrv500::documents::StrainGageDocument>().SetAutoZeroTiming(
        test::NoWaitBetweenPolls());
  form_.reset(MakeForm());
  form_->OnInitialUpdate();
  form_->show();
}

// Goes through the open list and the Return key because QComboBox then reports a choice by the
// user even if the entry was current already, which setCurrentIndex on the box would not do.
void ModuleFormTest::Pick(QComboBox* list, int entry) {
  list->showPopup();
  QAbstractItemView* view = list->view();
  view->setCurrentIndex(view->model()->index(entry, 0));
  QTest::keyClick(view, Qt::Key_Return);
}

// --- edits ------------------------------------------------------------------------------

void ModuleFormTest::pickingWhatIsChosenAlreadyIsNoEdit() {
  QFETCH(int, model);
  Open(model);
  QSignalSpy edits(form_.get(), &ModuleForm::edited);
  // Entry 0, DC and Parallel are what a new document holds, so none of these four actions may
  // count as an edit.
  Pick(Control<QComboBox>(kChannel1Gain), 0);
  Pick(Control<QComboBox>(kOutputChannel), 0);
  Click(kDc);
  Click(kParallel);
  QCOMPARE(edits.size(), 0);

  Pick(Control<QComboBox>(kChannel1Gain), 3);
  QCOMPARE(edits.size(), 1);
  Click(kAc);
  QCOMPARE(edits.size(), 2);
  // A single key makes a single edit; a longer text could count once per key.
  QTest::keyClicks(Control<QLineEdit>(kChassisAddress), "7");
  QCOMPARE(edits.size(), 3);
}

void ModuleFormTest::aSameCommandIsOneEditAndOnlyWhenItChangesSomething() {
  QFETCH(int, model);
  Open(model);
  QSignalSpy edits(form_.get(), &ModuleForm::edited);
  // Copied, so it does not depend on the list that SameCommands returned. The test takes the first
  // command to be Gain and checks that on the next line.
  const ModuleForm::SameCommand same_gain = form_->SameCommands().front();
  QCOMPARE(same_gain.text, "Gain");
  same_gain.run();  // a new document's gains are alike already
  QCOMPARE(edits.size(), 0);

  // Channel 0 now differs from the rest, so the command has something to do: the count goes from 1
  // to 2 and channel 1 follows to entry 6.
  Pick(Control<QComboBox>(kChannel0Gain), 6);
  QCOMPARE(edits.size(), 1);
  same_gain.run();
  QCOMPARE(edits.size(), 2);  // one edit for every list it changed
  QCOMPARE(Control<QComboBox>(kChannel1Gain)->currentIndex(), 6);
  // The first run may or may not change something, depending on the command; only the second has
  // to leave the count alone.
  for (const ModuleForm::SameCommand& command : form_->SameCommands()) {
    command.run();
    const qsizetype after_first = edits.size();
    command.run();  // nothing left to change
    QCOMPARE(edits.size(), after_first);
  }
  // Edits stay in the form: nothing has gone to the chassis, and the document is not modified
  // until the form's values are taken into it.
  QCOMPARE(Requests(), 0u);
  QVERIFY(!owner_->IsModified());
}

// --- operations -------------------------------------------------------------------------

void ModuleFormTest::theStatusLineIsEmptyWhileAnOperationRuns_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<int>("button");  // 0: Get Parameters
  QTest::addColumn<QString>("outcome");
  for (const int model : {521, 526, 531}) {
    const QByteArray name = QByteArray::number(model);
    QTest::newRow(name + " Apply") << model << kApply << "MODULE PROGRAMMED SUCCESSFULLY";
    QTest::newRow(name + " Get Parameters") << model << 0 << "MODULE READ SUCCESSFULLY";
  }
  QTest::newRow("531 Start") << 531 << kStart << "Automatic Zero Calibration Complete";
}

void ModuleFormTest::theStatusLineIsEmptyWhileAnOperationRuns() {
  QFETCH(int, model);
  QFETCH(int, button);
  QFETCH(QString, outcome);
  Open(model);
  // Start calibrates the ticked channels, so at least one is ticked before the module is
  // programmed.
  if (IsStrainGage(model)) Click(kCalibrateChannel0);
  // Puts a message in the status line first; without it, the check for an empty line during the
  // next operation would prove nothing.
  Click(kApply);
  QVERIFY(WaitIdle());
  QCOMPARE(Status(), "MODULE PROGRAMMED SUCCESSFULLY");

  // The job's outcome reaches the form only from the event loop.
  if (button)
    Click(button);
  else
    form_->OnGetParameters();
  // Busy directly after the call, before the event loop runs again, so the empty status line is
  // seen while the operation is still under way.
  QVERIFY(worker_->IsBusyWith(owner_.get()));
  QCOMPARE(Status(), QString());
  QVERIFY(WaitIdle());
  QCOMPARE(Status(), outcome);
}

void ModuleFormTest::nothingActsWhileTheDocumentIsBusy() {
  QFETCH(int, model);
  Open(model);
  // The form is made to differ from the document and channel 0 from the other channels, so that
  // each action refused below would leave a trace if it ran.
  Pick(Control<QComboBox>(kChannel0Gain), 4);
  QTest::keyClicks(Control<QLineEdit>(kChassisAddress), "5");
  if (IsStrainGage(model)) Click(kCalibrateChannel0);
  // Created after the edits above, so the spies count only what happens from here on.
  QSignalSpy edits(form_.get(), &ModuleForm::edited);
  QSignalSpy closes(form_.get(), &ModuleForm::closeDocumentRequested);
  const std::vector<std::uint8_t> before = qrv500::documents::test::Record(owner_->Document());

  test::HeldOperation held;
  // The held job belongs to this document, which disables the whole form and not just its chassis
  // commands.
  QVERIFY(held.Start(*worker_, owner_.get()));
  QVERIFY(!form_->isEnabled());
  // From here each way into the form is tried: the Same commands, the calls made from outside,
  // then the buttons.
  for (const ModuleForm::SameCommand& command : form_->SameCommands()) command.run();
  form_->UpdateDocumentFromForm();
  form_->OnGetParameters();
  form_->FillForm();
  for (const int id : ChassisCommands(model) + QList<int>{kCancel}) Click(id);
  // Called directly because a click on a disabled button never reaches its handler; the handlers
  // must refuse by themselves.
  if (auto* strain_gage = qobject_cast<StrainGageForm*>(form_.get())) {
    strain_gage->OnStartAutoZero();
    strain_gage->OnResetAutoZero();
  }
  held.Release();
  QVERIFY(WaitIdle());

  QVERIFY(form_->isEnabled());
  // The unchanged record shows that nothing was taken from the form. Channel 1 still at 0 shows
  // that Same Gain did not copy channel 0's 4.
  QCOMPARE(qrv500::documents::test::Record(owner_->Document()), before);
  QCOMPARE(Control<QComboBox>(kChannel1Gain)->currentIndex(), 0);
  QCOMPARE(Control<QComboBox>(kChannel0Gain)->currentIndex(), 4);  // not filled again
  QCOMPARE(edits.size(), 0);
  QCOMPARE(closes.size(), 0);
  QCOMPARE(Requests(), 0u);
}

void ModuleFormTest::chassisCommandsWaitForAnotherOperation() {
  QFETCH(int, model);
  Open(model);
  test::HeldOperation held;
  // Without this document as the job's owner the form stays open to edits and Cancel; only the
  // commands that need the chassis are disabled.
  QVERIFY(held.Start(*worker_, nullptr));  // the port's, or another document's
  // Made after the job began, so it has to find out the state for itself and cannot rely on being
  // told of the start.
  std::unique_ptr<ModuleForm> made_meanwhile(MakeForm());
  for (ModuleForm* form : {form_.get(), made_meanwhile.get()}) {
    QVERIFY(form->isEnabled());
    for (const int id : ChassisCommands(model))
      QVERIFY2(!form->Control(id)->isEnabled(), qPrintable(QString::number(id)));
    QVERIFY(form->Control(kCancel)->isEnabled());
  }
  form_->OnGetParameters();  // queued after the other job, it would run later
  // Together with the count of 0 requests at the end, this shows that Get Parameters was dropped
  // and not put in the queue.
  QVERIFY(!worker_->IsBusyWith(owner_.get()));

  held.Release();
  QVERIFY(WaitIdle());
  for (ModuleForm* form : {form_.get(), made_meanwhile.get()})
    for (const int id : ChassisCommands(model)) QVERIFY(form->Control(id)->isEnabled());
  QCOMPARE(Requests(), 0u);
}

void ModuleFormTest::aFormMadeWhileItsDocumentIsBusyStartsDisabled() {
  QFETCH(int, model);
  Open(model);
  test::HeldOperation held;
  QVERIFY(held.Start(*worker_, owner_.get()));
  // The form has to ask for the busy state when it is made, yet must also hear of the end of the
  // job to become enabled.
  std::unique_ptr<ModuleForm> second(MakeForm());
  QVERIFY(!second->isEnabled());
  held.Release();
  QVERIFY(WaitIdle());
  QVERIFY(second->isEnabled());
}

// A form with the user's own edits keeps them while another window on its document
// changes it; once Get Parameters has shown the module's values instead, it follows the
// other window again.
void ModuleFormTest::aFormRefilledByGetParametersFollowsTheOtherWindowsAgain() {
  QFETCH(int, model);
  Open(model);
  std::unique_ptr<ModuleForm> other(MakeForm());
  other->OnInitialUpdate();
  auto* other_gain = qobject_cast<QComboBox*>(other->Control(kChannel0Gain));
  QVERIFY(other_gain);
  // Each window gets an edit of its own to the same list; other's 2 then goes into the shared
  // document, while form_ must go on showing its 4.
  Pick(Control<QComboBox>(kChannel0Gain), 4);
  Pick(other_gain, 2);
  other->TakeOwnEdits();
  QCOMPARE(Control<QComboBox>(kChannel0Gain)->currentIndex(), 4);

  // The simulated module was never programmed in this test, so its gain is entry 0, different from
  // both picks; it replaces them in both windows.
  form_->OnGetParameters();
  QVERIFY(WaitIdle());
  QCOMPARE(Status(), "MODULE READ SUCCESSFULLY");
  QCOMPARE(Control<QComboBox>(kChannel0Gain)->currentIndex(), 0);  // the module's gain
  QVERIFY(!form_->HasOwnEdits());
  QCOMPARE(other_gain->currentIndex(), 0);

  // The same step as before, but form_ has no edits of its own now and so has to take over the 6.
  Pick(other_gain, 6);
  other->TakeOwnEdits();
  QCOMPARE(Control<QComboBox>(kChannel0Gain)->currentIndex(), 6);
}

// The document is closed once, by the shell, after the button's handler: one question
// about the changed document, and none while the handler runs.
void ModuleFormTest::cancelClosesTheDocumentOnceItsHandlerHasReturned() {
  QFETCH(int, model);
  // Uses a complete shell with its own document manager; the owner and form of this class stay
  // empty in this test.
  test::ShellFixture shell(test::ShellFixture::Forms::kModels);
  DocumentManager& documents = shell.Window().Documents();
  DocumentOwner* document = documents.NewDocument(*FindTemplate(model));
  ModuleForm& form = test::FormOf(*documents.ActiveWindow());
  QTest::keyClicks(form.Control(kChassisAddress), "3");
  QVERIFY(document->IsModified());
  // Set up before the click so that an answer is ready when the question comes. It holds a single
  // answer, No, so the changed document can close without being saved.
  test::ModalScript script({test::ModalScript::Answer(QMessageBox::No)});
  QTest::mouseClick(qobject_cast<QPushButton*>(form.Control(kCancel)), Qt::LeftButton);
  // Directly after the click the document must still be open, because closing it inside the
  // handler would destroy the form that is running it.
  QCOMPARE(documents.Documents(), QList<DocumentOwner*>{document});
  QCOMPARE(document->Document().ChassisAddress(), 3);
  // Runs the event loop until the postponed close has happened; the one entry in the transcript
  // then shows that the question was asked just once.
  QTRY_VERIFY(documents.Documents().isEmpty());
  QCOMPARE(script.Transcript().size(), 1);
  QVERIFY(script.Done());
}

}  // namespace kelvo

QTEST_MAIN(kelvo::ModuleFormTest)
#include "module_form_test.moc"
