// The window program's journal against a simulated chassis: a record for each operation
// of a form, what the user is told when the journal cannot be written, a required
// journal that keeps the form off the module, and View > Journal.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "auto_zero_gate.h"
#include "chassis/chassis_worker.h"
#include "docview/document_manager.h"
#include "docview/document_owner.h"
#include "document_io/document_json.h"
#include "filled_documents.h"
#include "forms/module_form.h"
#include "forms/status_line.h"
#include "journal_append.h"
#include "journal_reading.h"
#include "modules/module_table.h"
#include "worker_port.h"
#include "shell/journal/journal_choice.h"
#include "shell/journal/journal_window.h"
#include "shell_fixture.h"
#include "simulated_chassis.h"
#include "straingage/strain_gage_document.h"

namespace kelvo {
namespace {

namespace qj = qrv500::journal;

// Each entry is an address and a model: 521 at 0:1 and 531 at 0:3. The calls of Open() have to use
// the same pairs to find their module.
constexpr const char* kRack = "0:1=521,0:3=531";
constexpr int kApply = 1002;
constexpr int kStart = 1072;
constexpr int kResetAutoZero = 1078;
constexpr int kCalibrateChannel0 = 1073;

// Reads the whole journal afresh on each call and returns the records in file order, so front() is
// the oldest.
std::vector<qj::Json> RecordsOf(const std::string& path) {
  std::vector<qj::Json> records;
  qj::ForEachRecord(path, {}, [&records](const qj::Json& record) {
    records.push_back(record);
    return true;
  });
  return records;
}

}  // namespace

class JournalWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { test::UseTemporarySettings(); }
  void init();
  void cleanup();

  void eachFormOperationIsRecorded();
  void unwritableJournalTellsTheUserAndStillPrograms();
  void requiredJournalKeepsTheFormOffTheModule();
  void failureShowsInTheStatusBarAndOnceInABox();
  void journalWindowShowsTheModulesRecordsAndOpensTheirSettings();

 private:
  void Open(int model, int board);
  // Sends a real mouse click, so a disabled button does nothing, just as for a user. The id has to
  // belong to a button, or the cast yields null.
  void Click(int id) { QTest::mouseClick(qobject_cast<QAbstractButton*>(form_->Control(id)), Qt::LeftButton); }
  // Keeps the event loop running while it waits, so the worker's results can reach the form before
  // the caller looks at it.
  bool WaitIdle() { return QTest::qWaitFor([this] { return !worker_->IsBusy(); }, 20000); }
  // The journal's records once the worker has written them.
  std::vector<qj::Json> RecordsWhen(std::size_t count) {
    // A timeout empties the list, so the caller's check of the count fails instead of going on
    // with too few records. More records than expected are returned as they are and fail that
    // check too.
    std::vector<qj::Json> records;
    if (!QTest::qWaitFor([&] { return (records = RecordsOf(journal_)).size() >= count; }, 20000)) records.clear();
    return records;
  }
  // The count is copied out inside With(). Tests compare it before and after a click to tell
  // whether anything reached the module.
  unsigned Requests() {
    unsigned count = 0;
    chassis_->With([&](qrv500::sim::Chassis& c) { count = c.RequestCount(); });
    return count;
  }
  QString Status() { return form_->findChild<StatusLine*>()->text(); }
  // Replaces the writer that init() has set, so a test that needs a required journal calls this
  // before its first operation.
  void UseJournal(bool required) {
    worker_->SetJournal(MakeJournalWriter({JournalChoice::Mode::kFile, QString::fromStdString(journal_), required}));
  }

  QTemporaryDir folder_;
  std::string journal_;
  std::unique_ptr<qrv500::test::SimulatedChassis> chassis_;
  std::unique_ptr<ChassisWorker> worker_;
  std::unique_ptr<DocumentOwner> owner_;
  std::unique_ptr<ModuleForm> form_;
};

void JournalWindowTest::init() {
  // The name of the running test goes into the file name, so each test starts with a journal of
  // its own although folder_ is shared.
  journal_ = QDir(folder_.path()).filePath(QString::fromLatin1(QTest::currentTestFunction()) + ".jsonl").toStdString();
  chassis_ = std::make_unique<qrv500::test::SimulatedChassis>(kRack);
  worker_ = std::make_unique<ChassisWorker>();
  QCOMPARE(test::OpenPortOnWorker(*worker_, this), 0);
  UseJournal(false);
}

void JournalWindowTest::cleanup() {
  // The port is closed while the chassis still exists. A worker that is still busy ends the whole
  // run, since the objects it uses are about to be destroyed.
  if (!test::ClosePortOnWorker(*worker_, this)) qFatal("the worker did not end its jobs");
  // The form was built on the owner and the worker, so it goes before both; the simulated chassis
  // goes last, after the worker that talks to it.
  form_.reset();
  owner_.reset();
  worker_.reset();
  chassis_.reset();
}

void JournalWindowTest::Open(int model, int board) {
  // The form works on a reference to this document, so the owner is created first and the address
  // is set before the form is made.
  owner_ = std::make_unique<DocumentOwner>(*FindTemplate(model), qrv500::documents::test::FilledDocument(model));
  owner_->Document().SetModuleAddress(0, board);
  // The cast holds for the one such model opened here, 531. Without the pauses between polls,
  // auto-zero does not slow the test down.
  if (model >= 531)
    owner_->DocumentAs<qrv500::documents::StrainGageDocument>().SetAutoZeroTiming(test::NoWaitBetweenPolls());
  // The form is made without a parent, so form_ is its only owner.
  form_.reset(static_cast<ModuleForm*>(FindTemplate(model)->make_form(*owner_, *worker_, nullptr)));
  form_->OnInitialUpdate();
  form_->show();
}

void JournalWindowTest::eachFormOperationIsRecorded() {
  // One operation of the form and what its record should say; settings tells whether the record
  // carries a whole document.
  struct Step {
    const char* name;
    std::function<void(JournalWindowTest&)> run;
    const char* operation;
    const char* command;
    bool settings;
  };
  // The order counts: all steps work on one form and one journal, and the checks after the loop
  // find Apply and Start by their position.
  const Step steps[] = {
      {"Apply", [](JournalWindowTest& t) { t.Click(kApply); }, "program", "Apply", true},
      {"Get Parameters", [](JournalWindowTest& t) { t.form_->OnGetParameters(); }, "read", "Get Parameters", true},
      {"Same Gain", [](JournalWindowTest& t) { t.form_->SameCommands().front().run(); }, "same", "Same Gain", false},
      {"Start", [](JournalWindowTest& t) {
         qobject_cast<QAbstractButton*>(t.form_->Control(kCalibrateChannel0))->setChecked(true);
         t.Click(kStart);
       }, "autozero", "Start", false},
      {"Reset", [](JournalWindowTest& t) { t.Click(kResetAutoZero); }, "autozero-reset", "Reset", false},
  };
  Open(531, 3);
  std::size_t count = 0;
  for (const Step& step : steps) {
    step.run(*this);
    QVERIFY2(WaitIdle(), step.name);
    // After step n the journal must hold exactly n records, so an operation that writes none or
    // two fails at its own step.
    const std::vector<qj::Json> records = RecordsWhen(++count);
    QVERIFY2(records.size() == count, step.name);
    const qj::Json& record = records.back();
    QCOMPARE(record["operation"].get<std::string>(), std::string(step.operation));
    QCOMPARE(record["command"].get<std::string>(), std::string(step.command));
    QCOMPARE(record["program"].get<std::string>(), std::string("kelvo500"));
    QCOMPARE(record["board"].get<int>(), 3);
    QCOMPARE(record["model"].get<int>(), 531);
    QCOMPARE(record.contains("settings"), step.settings);
    QCOMPARE(record["status"].get<int>(), 0);
  }
  // What Apply sent is the document the form held.
  const qj::Json applied = RecordsOf(journal_).front();
  // Reading the settings into a document and writing them out again must give the same JSON, so
  // nothing in the record is lost on the way back.
  QCOMPARE(qrv500::cli::DocumentToJson(*qrv500::cli::DocumentFromJson(applied["settings"])), applied["settings"]);
  // Index 3 is the fourth step, Start, which ran with channel 0 ticked.
  QCOMPARE(RecordsOf(journal_)[3]["changed"]["auto_zero"][0]["channel"].get<int>(), 0);
  // Checks the links between all five records, not just each one alone.
  QCOMPARE(qj::VerifyChain(journal_).fault, qj::ChainFault::kNone);
}

void JournalWindowTest::unwritableJournalTellsTheUserAndStillPrograms() {
  { std::ofstream{journal_}; }
  // The empty file is created first so that there is something to make read-only.
  chmod(journal_.c_str(), 0440);
  Open(521, 1);
  QSignalSpy failures(worker_.get(), &ChassisWorker::journalFailed);
  // Taken after the form has opened, so requests made while opening do not count.
  const unsigned before = Requests();
  Click(kApply);
  QVERIFY(WaitIdle());
  // The journal is optional here, so its failure is reported by signal while the module is
  // programmed all the same.
  QCOMPARE(Status(), QStringLiteral("MODULE PROGRAMMED SUCCESSFULLY"));
  QVERIFY(Requests() > before);
  QCOMPARE(failures.size(), 1);
  QVERIFY2(failures.front().front().toString().contains("read-only"), qPrintable(failures.front().front().toString()));
}

void JournalWindowTest::requiredJournalKeepsTheFormOffTheModule() {
  { std::ofstream{journal_}; }
  chmod(journal_.c_str(), 0440);
  // Set before the form opens, in place of the optional journal from init().
  UseJournal(true);
  Open(521, 1);
  QSignalSpy refusals(worker_.get(), &ChassisWorker::journalRefused);
  const unsigned before = Requests();
  Click(kApply);
  QVERIFY(WaitIdle());
  QCOMPARE(refusals.size(), 1);
  // An equal count proves that the refusal came before the first request to the chassis, not
  // halfway through programming.
  QCOMPARE(Requests(), before);
  QVERIFY2(Status().contains("nothing was sent to the module"), qPrintable(Status()));
}

void JournalWindowTest::failureShowsInTheStatusBarAndOnceInABox() {
  test::ShellFixture shell;
  // Counts the message boxes on screen; hidden ones are left out.
  const auto boxes = [] {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) ++count;
    return count;
  };
  emit shell.Worker().journalFailed(QStringLiteral("the journal could not be written (full)"));
  QTRY_COMPARE(boxes(), 1);
  QCOMPARE(shell.Window().MessageText(), QStringLiteral("the journal could not be written (full)"));
  // The second failure comes while the first box is still open: the status bar takes the new text,
  // but no second box may appear.
  emit shell.Worker().journalFailed(QStringLiteral("the journal could not be written (again)"));
  QCOMPARE(shell.Window().MessageText(), QStringLiteral("the journal could not be written (again)"));
  QCOMPARE(boxes(), 1);
  // Boxes left open would still be there when the next test runs.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(widget)) box->close();
}

void JournalWindowTest::journalWindowShowsTheModulesRecordsAndOpensTheirSettings() {
  auto filled = qrv500::documents::test::FilledDocument(521);
  filled->SetModuleAddress(0, 1);
  // Makes a record body for the given board. The settings are the same each time, so the records
  // differ by board and operation.
  const auto body = [&filled](int board, const char* operation) {
    qj::Operation entry;
    entry.operation = operation;
    entry.board = board;
    entry.model = 521;
    entry.settings = qrv500::cli::DocumentToJson(*filled);
    return qj::RecordBody(entry, {"test", "0"});
  };
  QVERIFY(qj::AppendRecord(journal_, body(1, "program")).ok());
  QVERIFY(qj::AppendRecord(journal_, body(2, "program")).ok());  // another module's
  QVERIFY(qj::AppendRecord(journal_, body(1, "read")).ok());
  test::ShellFixture shell(test::ShellFixture::Forms::kModels);
  QSettings settings;
  // The choice has to be saved before the journal window opens, because it tells the shell which
  // file to read.
  SaveJournalChoice(settings, {JournalChoice::Mode::kFile, QString::fromStdString(journal_), false});
  DocumentOwner* owner = shell.Window().Documents().NewDocument(*FindTemplate(521));
  QVERIFY(owner);
  // The window shows the records of the active document's module, so this address selects records
  // 1 and 3 and leaves out record 2 of board 2.
  owner->Document().SetModuleAddress(0, 1);
  shell.Window().Action(Command::kViewJournal).trigger();
  JournalWindow* journal = shell.Window().Journal();
  QVERIFY(journal);
  QTRY_COMPARE(journal->Records().size(), std::size_t{2});
  QCOMPARE(journal->Records()[0]["record"].get<int>(), 3);  // newest first
  QCOMPARE(journal->Records()[1]["record"].get<int>(), 1);

  auto* list = journal->findChild<QTreeWidget*>();
  // Row 1 is the older of the two, record 1, as the list runs newest first.
  list->setCurrentItem(list->topLevelItem(1));
  const int before = shell.Window().Documents().Documents().size();
  QPushButton* open = nullptr;
  for (QPushButton* button : journal->findChildren<QPushButton*>())
    if (button->text().contains("Open Settings")) open = button;
  // open stays null if no button carries the text, which fails here instead of crashing at the
  // click.
  QVERIFY(open && open->isEnabled());
  open->click();
  QCOMPARE(shell.Window().Documents().Documents().size(), before + 1);
  DocumentOwner* opened = shell.Window().Documents().ActiveDocument();
  // Opening the settings must add one document, and its content has to equal the one the record
  // was made from.
  QCOMPARE(qrv500::documents::test::Record(opened->Document()), qrv500::documents::test::Record(*filled));
}

}  // namespace kelvo

QTEST_MAIN(kelvo::JournalWindowTest)
#include "journal_window_test.moc"
