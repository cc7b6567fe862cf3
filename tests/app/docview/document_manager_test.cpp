/*
 * Takes documents through their life in the main window: made, opened, corrected, edited, saved,
 * closed and found again among the recent files. The tests trigger the window's commands or call
 * its document manager, type into the form as a user would, and then compare files, titles and
 * lists. A scripted set of answers stands ready before the call that opens a dialog, because that
 * call does not return until the dialog has ended. Expected file contents come from the documents
 * library working alone, so the window's saving is measured against the library's own.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QDir>
#include <QSettings>
#include <QTest>

#include <dirent.h>

#include <cstring>
#include <fstream>

#include "docview/child_window.h"
#include "docview/document_manager.h"
#include "modules/module_table.h"
#include "docview/new_document_dialog.h"
#include "docview/path_bytes.h"
#include "document_types.h"
#include "filter/filter_document.h"
#include "dialog_steps.h"
#include "shell/window/recent_file_list.h"
#include "shell_fixture.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Needs a 521 row in the template table, since the lookup's result is dereferenced.
const DocumentTemplate& Template521() { return *FindTemplate(521); }

// What the documents library itself writes for a document of model with that address.
QByteArray RecordOf(int model, int chassis_address, int board_number) {
  // The folder is deleted when the function returns, so the bytes are read into the result before
  // that.
  QTemporaryDir folder;
  auto document = qrv500::documents::NewDocument(model);
  document->SetModuleAddress(chassis_address, board_number);
  const QString path = folder.filePath("record");
  document->OnSaveDocument(path.toStdString());
  return ShellFixture::FileBytes(path);
}

// Selecting first makes the typing replace the old text instead of adding to it. Key events also
// count as the user's edit, which setText would not.
void TypeInto(QLineEdit& field, const QString& text) {
  field.selectAll();
  QTest::keyClicks(&field, text);
}

// A folder's names as the system has them (Qt leaves out those that are not UTF-8).
QList<QByteArray> EntriesIn(const QByteArray& folder) {
  QList<QByteArray> names;
  // A folder that cannot be opened gives an empty list, which a caller's comparison with expected
  // names then reports.
  if (DIR* listing = ::opendir(folder.constData())) {
    // Each name is copied into its own QByteArray, because the next readdir may overwrite the
    // entry.
    while (const dirent* entry = ::readdir(listing))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names << entry->d_name;
    ::closedir(listing);
  }
  return names;
}

// Passed through the test data as int, which is why it needs no metatype declaration.
enum class Ending { kCloseDocument, kCloseWindow, kExit };

}  // namespace

class DocumentManagerTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the tests, some of which leave settings such as the last folder behind.
  void initTestCase() { UseTemporarySettings(); }

  void ChildWindowStartsAt560By450WithTheFormsCaption() {
    ShellFixture shell;
    DocumentOwner* document = shell.Window().Documents().NewDocument(Template521());
    ChildWindow* window = shell.Window().Documents().ActiveWindow();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(560, 450));
    // "[*]" is where Qt shows the modified mark; windowTitle() returns it unreplaced, so the
    // expected title has to include it.
    QCOMPARE(window->windowTitle(), TestForm::CaptionFor(*document) + "[*]");
    QVERIFY(!window->windowTitle().contains(document->Title()));
    QVERIFY(window->Form().minimumSize() == TestForm::kSize);
  }

  void FileNewOffersTheRegisteredTypesByTheirNewNames() {
    ShellFixture shell;
    const auto templates = DocumentTemplates();
    // What New does depends on how many types are registered, so the test follows the table: one
    // type skips the dialog, several must be listed in it.
    if (templates.size() == 1) {
      // One type: New makes it at once, without the dialog.
      shell.Window().Action(Command::kFileNew).trigger();
      QCOMPARE(shell.ActiveDocument()->Template().model_number, templates.front().model_number);
      return;
    }
    QStringList listed;
    ModalScript script({[&](QDialog& dialog) {
      auto* list = dialog.findChild<QListWidget*>();
      for (int row = 0; row < list->count(); ++row) listed << list->item(row)->text();
      // Picks the last row, which with several types differs from the first; a dialog that ignored
      // the selection and took the first type would be noticed.
      list->setCurrentRow(list->count() - 1);
      dialog.accept();
    }});
    shell.Window().Action(Command::kFileNew).trigger();
    QStringList expected;
    for (const DocumentTemplate& row : templates) expected << row.FileNewName();
    // The list and the table must agree in order too, as the last row is taken to stand for
    // templates.back() below.
    QCOMPARE(listed, expected);
    QCOMPARE(shell.ActiveDocument()->Template().model_number, templates.back().model_number);
  }

  void AFileOpensInTheWindowProgramExactlyWhereTheDocumentsOpenIt() {
    // Besides plain names this covers upper case and near misses: "x.5210" has a digit too many,
    // "x521" has no dot, and "x.521.bak" has the number in the wrong place.
    for (const char* path : {"a.521", "A.521", "b.534", "B.533", "x.json", "x.5210", "x521", "x.521.bak"}) {
      const auto* type = qrv500::documents::FindDocumentTypeForPath(path);
      const DocumentTemplate* row = FindTemplateForPath(QString::fromLatin1(path));
      // 0 stands for "no type" on both sides, so the two lookups must agree on refusing a path as
      // well as on the model they find.
      QCOMPARE(row != nullptr ? row->model_number : 0, type != nullptr ? type->identity->model_number : 0);
    }
    // The loop would also pass if both lookups refused everything, so one path is required to be
    // found.
    QVERIFY(FindTemplateForPath(QStringLiteral("X.521")));
  }

  void OpenOffersTheTypesFiltersInTableOrderThenAllFiles() {
    // Every row's filter exactly as its document string has it, misspelling included.
    const QHash<int, QString> kFilters = {
        {521, "QRV-521 Files (*.521)"}, {523, "QRV-523 Files (*.523)"},
        {524, "QRV-524 Files (*.524)"}, {525, "QRV-525 Files (*.525)"},
        {526, "QRV-526 Files (*.526)"}, {527, "QRV-527 Files (*.527)"},
        {528, "QRV-528 Files (*.528)"}, {529, "QRV-529 Files (*.529)"},
        {531, "QRV-531 Files (*.531)"}, {532, "QRV-532 Files (*.532)"},
        {533, "QRV-533 Fles (*.533)"},  {534, "QRV-534 Fles (*.534)"},
    };
    // Fixed text naming all twelve extensions. Adding a model means extending this string and the
    // table above.
    QStringList expected{
        "QRV-500 Documents (*.521 *.523 *.524 *.525 *.526 *.527 *.528 *.529 *.531 *.532 *.533 *.534)"};
    // A model without an entry in kFilters adds an empty string here, so the comparison fails
    // until its filter text is added.
    for (const DocumentTemplate& row : DocumentTemplates())
      expected << kFilters.value(row.model_number);
    expected << "All Files (*)";

    ShellFixture shell;
    QStringList shown;
    ModalScript script({ChooseFile(QString(), &shown)});
    shell.Window().Action(Command::kFileOpen).trigger();
    QCOMPARE(shown, expected);
    // The dialog was opened only to read its filters; no file was chosen, so no document may have
    // been opened.
    QVERIFY(shell.Window().Documents().Documents().isEmpty());
  }

  void OpenShowsTheFileAndListsItFirstAmongRecentFiles() {
    ShellFixture shell;
    const QString path = shell.WriteDocument("bench.521", 521, 5, 6);
    ModalScript script({ChooseFile(path)});
    shell.Window().Action(Command::kFileOpen).trigger();
    DocumentOwner* document = shell.ActiveDocument();
    QVERIFY(document);
    QCOMPARE(document->Title(), QStringLiteral("bench.521"));
    QVERIFY(!document->IsModified());
    // 5 and 6 are the chassis address and board number given to WriteDocument, so the form must
    // have been filled from the file.
    QCOMPARE(shell.ActiveForm()->Address().text(), QStringLiteral("5"));
    QCOMPARE(shell.ActiveForm()->Board().text(), QStringLiteral("6"));
    // The list keeps canonical paths, and a temporary folder can lie behind a symbolic link, so
    // the expected path is resolved the same way.
    QCOMPARE(shell.Window().RecentFiles().Paths().value(0), QFileInfo(path).canonicalFilePath());
    QCOMPARE(shell.Window().windowTitle(), QStringLiteral("Kelvora QRV-500 - bench.521[*]"));

    // Opening it again shows the open document rather than a second copy.
    QCOMPARE(shell.Window().Documents().OpenDocument(path), document);
    QCOMPARE(shell.Window().Documents().Documents().size(), 1);
  }

  void AShortFileIsRefusedWithTheDocumentsMessage_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("why");
    QTest::newRow("too short") << QByteArray("short.521") << 10
                               << " holds 10 bytes, too short for a 521 document, whose record is 204 bytes.";
    // 160 bytes is too short for the 204 of a 524 but exactly the length of a strain gage record,
    // so the message gains a sentence. The 10 bytes of the first row match no record and get none.
    QTest::newRow("a strain gage record")
        << QByteArray("gage.524") << 160
        << " holds 160 bytes, too short for a 524 document, whose record is 204 bytes. It is the size of a "
           "strain gage document (531 to 534).";
    // The dot ends the second hex escape. A hexadecimal digit placed directly after it would
    // become part of the escape and change the name.
    QTest::newRow("a name not in UTF-8") << QByteArray("rig-\xff\xfe.531") << 9
                                         << " holds 9 bytes, too short for a 531 document, whose record is 160 bytes.";
  }

  // The name as the window shows names: odd bytes kept as PathFromBytes keeps them.
  void AShortFileIsRefusedWithTheDocumentsMessage() {
    QFETCH(QByteArray, name);
    QFETCH(int, size);
    QFETCH(QString, why);
    ShellFixture shell;
    const QString path = shell.FilePath(PathFromBytes(name));
    // The contents are zeros because the length alone decides the refusal. PathString turns the
    // path back into the bytes the system uses, which matters for the row that is not UTF-8.
    std::ofstream(PathString(path), std::ios::binary) << std::string(static_cast<std::size_t>(size), '\0');
    // Listed beforehand, so that the empty list at the end shows a removal and not merely that the
    // path was never added.
    shell.Window().RecentFiles().Add(path);

    ModalScript script({ModalScript::Answer(QMessageBox::Ok)});
    QVERIFY(!shell.Window().Documents().OpenDocument(path));
    QCOMPARE(script.Transcript(), QStringList{"Unexpected file format. \"" + path + "\"" + why});
    QVERIFY(shell.Window().Documents().Documents().isEmpty());
    // A file that no longer opens leaves the list.
    QVERIFY(shell.Window().RecentFiles().Paths().isEmpty());
  }

  // The system's names are bytes: one that is not UTF-8 opens, and saves back to the
  // same file, not to one whose name lost its bytes.
  void AFileWhoseNameIsNotUtf8OpensAndSavesUnderItsOwnName() {
    ShellFixture shell;
    const QString path = shell.WriteDocument(PathFromBytes("rig-\xff\xfe.521"), 521, 1, 2);
    // Confirms that the file on disk really has the odd bytes before the rest of the test relies
    // on them.
    QVERIFY(PathBytes(path).endsWith("/rig-\xff\xfe.521"));
    DocumentManager& documents = shell.Window().Documents();
    DocumentOwner* owner = documents.OpenDocument(path);
    QVERIFY(owner);
    QCOMPARE(PathBytes(owner->PathName()), PathBytes(path));
    QCOMPARE(owner->Document().BoardNumber(), 2);
    // Set on the document and not typed into the form. The file must then hold 3, so saving may
    // not bring back the 1 that was loaded.
    owner->Document().SetModuleAddress(3, 4);
    QVERIFY(documents.Save(*owner));
    auto saved = qrv500::documents::NewDocument(521);
    QVERIFY(saved->OnOpenDocument(PathString(path)).ok());
    QCOMPARE(saved->ChassisAddress(), 3);
    // Exactly one entry proves that the save went back to the same file; a name altered on the way
    // would appear as a second one.
    QCOMPARE(EntriesIn(PathBytes(QFileInfo(path).absolutePath())), QList<QByteArray>{"rig-\xff\xfe.521"});
  }

  void CorrectionsOnLoadAreListedInOneMessageBeforeTheFormOpens() {
    ShellFixture shell;
    auto document = qrv500::documents::NewDocument(521);
    auto& filter = static_cast<qrv500::documents::FilterDocument&>(*document);
    // This value and the output mode below are two that loading corrects, so two corrections are
    // expected.
    filter.m_nGain[3] = 12;
    filter.m_nOutputMode = 3;
    const QString path = shell.FilePath("odd.521");
    QVERIFY(document->OnSaveDocument(path.toStdString()).ok());
    // The library opens the file without any window, which gives the corrections the message has
    // to list.
    const auto expected = qrv500::documents::OpenDocument(path.toStdString()).result.corrections;
    QCOMPARE(expected.size(), std::size_t{2});

    QString listed;
    // Stays at -1 if the dialog never appears, so a message that was not shown cannot be mistaken
    // for one shown before any window.
    int windows_when_asked = -1;
    const ModalScript::Step answer = AnswerBox(QMessageBox::Ok, &listed);
    // Made as a separate step so the script can count the windows first and then pass the dialog
    // on to be read and answered.
    ModalScript script({[&](QDialog& dialog) {
      windows_when_asked = static_cast<int>(shell.Window().MdiArea().subWindowList().size());
      answer(dialog);
    }});
    DocumentOwner* opened = shell.Window().Documents().OpenDocument(path);
    QVERIFY(opened);
    QCOMPARE(windows_when_asked, 0);
    QCOMPARE(script.Transcript().size(), 1);
    QVERIFY(script.Transcript().front().contains("odd.521"));
    for (const auto& correction : expected)
      QVERIFY2(listed.contains(QString::fromStdString(
                   qrv500::documents::DescribeCorrection(correction))),
               qPrintable(listed));
    // The corrected values differ from those in the file, so the document counts as changed
    // although the user did nothing.
    QVERIFY(opened->IsModified());
  }

  void SaveAsWritesTheDocumentsRecordUnderTheTypesExtension() {
    ShellFixture shell;
    shell.Window().Documents().NewDocument(Template521());
    TypeInto(shell.ActiveForm()->Address(), "7");
    TypeInto(shell.ActiveForm()->Board(), "2");
    QStringList filters;
    // The name is given without an extension, so that "first.521" on disk shows the save added the
    // type's own.
    ModalScript script({ChooseFile(shell.FilePath("first"), &filters)});
    shell.Window().Action(Command::kFileSaveAs).trigger();
    QCOMPARE(filters, QStringList{Template521().FilterName()});
    // The form's values, taken before the save; the extension added.
    const QString path = shell.FilePath("first.521");
    // Address 7 and board 2 were only typed, never set on the document, so equal bytes prove that
    // the form's values reached the record before it was written.
    QCOMPARE(ShellFixture::FileBytes(path), RecordOf(521, 7, 2));
    QVERIFY(!shell.ActiveDocument()->IsModified());
    QCOMPARE(shell.ActiveDocument()->Title(), QStringLiteral("first.521"));
  }

  void OpenAndSaveAsStartInTheFolderLastUsed() {
    QTemporaryDir elsewhere;
    const QString folder = QDir(elsewhere.path()).absolutePath();
    ShellFixture shell;
    shell.Window().Documents().NewDocument(Template521());
    {
      // Each script lives in its own block, so it is gone before the next one is set up.
      ModalScript script({ChooseFile(QDir(folder).filePath("kept"))});
      shell.Window().Action(Command::kFileSaveAs).trigger();
    }
    QVERIFY(QFileInfo::exists(QDir(folder).filePath("kept.521")));
    QString open_folder;
    {
      ModalScript script({ChooseFile(QString(), nullptr, &open_folder)});
      shell.Window().Action(Command::kFileOpen).trigger();
    }
    QCOMPARE(open_folder, folder);
    // A new document has no path of its own, so the folder its Save As starts in can only be the
    // remembered one.
    shell.Window().Documents().NewDocument(Template521());
    QString save_folder;
    ModalScript script({ChooseFile(QString(), nullptr, &save_folder)});
    shell.Window().Action(Command::kFileSaveAs).trigger();
    QCOMPARE(save_folder, folder);
    // Kept for the next start.
    QCOMPARE(QSettings().value("Files/Last Folder").toString(), folder);
  }

  void SaveTakesTheFormsValuesFirst() {
    ShellFixture shell;
    const QString path = shell.WriteDocument("kept.521", 521, 1, 1);
    shell.Window().Documents().OpenDocument(path);
    TypeInto(shell.ActiveForm()->Address(), "9");
    shell.Window().Action(Command::kFileSave).trigger();
    // Only the address was retyped, so the record must hold 9 with the board number still 1. The
    // document already has a path, so no dialog is scripted.
    QCOMPARE(ShellFixture::FileBytes(path), RecordOf(521, 9, 1));
    QVERIFY(!shell.ActiveDocument()->IsModified());
  }

  void UserEditsMarkTheDocumentModifiedAndTheFormsOwnFillDoesNot() {
    ShellFixture shell;
    DocumentOwner* document = shell.Window().Documents().NewDocument(Template521());
    ChildWindow* window = shell.Window().Documents().ActiveWindow();
    // Filling sets the same fields as typing does, but from code, and must not count as an edit.
    shell.ActiveForm()->FillForm();
    QVERIFY(!document->IsModified());
    QVERIFY(!window->isWindowModified());
    TypeInto(shell.ActiveForm()->Board(), "3");
    QVERIFY(document->IsModified());
    QVERIFY(window->isWindowModified());
    // One keystroke has to reach the document, its child window and the main window, each of which
    // carries its own modified mark.
    QVERIFY(shell.Window().isWindowModified());
  }

  void AnUntouchedDocumentClosesWithoutAQuestion() {
    ShellFixture shell;
    DocumentOwner* document = shell.Window().Documents().NewDocument(Template521());
    // Holds no answers: the test expects that no dialog appears, and the empty transcript confirms
    // it.
    ModalScript script;
    QVERIFY(shell.Window().Documents().CloseDocument(*document));
    QVERIFY(shell.Window().Documents().Documents().isEmpty());
    QCOMPARE(script.Transcript(), QStringList{});
  }

  void SaveChangesIsAskedForAnEditedDocument_data() {
    QTest::addColumn<int>("ending");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("saved_address");  // -1: the file keeps its old value
    struct Row {
      const char* name;
      Ending ending;
      QMessageBox::StandardButton answer;
      bool closed;
      int saved_address;
    };
    const Row rows[] = {
        {"close, yes", Ending::kCloseDocument, QMessageBox::Yes, true, 8},
        {"close, no", Ending::kCloseDocument, QMessageBox::No, true, -1},
        {"close, cancel", Ending::kCloseDocument, QMessageBox::Cancel, false, -1},
        {"window box, yes", Ending::kCloseWindow, QMessageBox::Yes, true, 8},
        {"window box, cancel", Ending::kCloseWindow, QMessageBox::Cancel, false, -1},
        {"exit, yes", Ending::kExit, QMessageBox::Yes, true, 8},
        {"exit, no", Ending::kExit, QMessageBox::No, true, -1},
        {"exit, cancel", Ending::kExit, QMessageBox::Cancel, false, -1},
    };
    // The values are streamed in the order of the addColumn calls above; the two have to be
    // changed together.
    for (const Row& row : rows)
      QTest::newRow(row.name) << static_cast<int>(row.ending) << static_cast<int>(row.answer)
                              << row.closed << row.saved_address;
  }
  void SaveChangesIsAskedForAnEditedDocument() {
    QFETCH(int, ending);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(int, saved_address);
    ShellFixture shell;
    const QString path = shell.WriteDocument("edited.521", 521, 1, 1);
    // Read before the edit, as the reference for the rows in which the file must stay as it was.
    const QByteArray before = ShellFixture::FileBytes(path);
    DocumentOwner* document = shell.Window().Documents().OpenDocument(path);
    TypeInto(shell.ActiveForm()->Address(), "8");

    // Must exist before the close, which runs the question as a modal dialog and returns only
    // after the answer.
    ModalScript script({ModalScript::Answer(static_cast<QMessageBox::StandardButton>(answer))});
    switch (static_cast<Ending>(ending)) {
      case Ending::kCloseDocument:
        shell.Window().Documents().CloseDocument(*document);
        break;
      case Ending::kCloseWindow:
        shell.Window().Documents().ActiveWindow()->close();
        break;
      case Ending::kExit:
        // close() returns false when the user cancels, so its result is the same as the row's
        // closed value.
        QCOMPARE(shell.Window().close(), closed);
        break;
    }
    // A document that has a file is named by its full native path in the question; a new one is
    // named by its title.
    QCOMPARE(script.Transcript(),
             QStringList{QStringLiteral("Save changes to %1?")
                             .arg(QDir::toNativeSeparators(QFileInfo(path).canonicalFilePath()))});
    QCOMPARE(shell.Window().Documents().Documents().isEmpty(), closed);
    // With -1 the file must equal the bytes read at the start. With 8 it must equal a record for
    // address 8 and the unchanged board 1.
    QCOMPARE(ShellFixture::FileBytes(path),
             saved_address < 0 ? before : RecordOf(521, saved_address, 1));
  }

  void YesForANewDocumentAsksForItsName() {
    ShellFixture shell;
    DocumentOwner* document = shell.Window().Documents().NewDocument(Template521());
    TypeInto(shell.ActiveForm()->Address(), "4");
    const QString path = shell.FilePath("named.521");
    // Two dialogs in this order: the question first, then Save As, because the document has no
    // file yet. The answers are used up in the same order.
    ModalScript script({ModalScript::Answer(QMessageBox::Yes), ChooseFile(path)});
    QVERIFY(shell.Window().Documents().CloseDocument(*document));
    QCOMPARE(script.Transcript(), (QStringList{"Save changes to QRV521?", "Save As: none"}));
    // The board was never typed, so the record keeps the new document's 0.
    QCOMPARE(ShellFixture::FileBytes(path), RecordOf(521, 4, 0));
  }

  void ClosingOneOfTwoWindowsKeepsTheDocumentAndAsksNothing() {
    ShellFixture shell;
    DocumentOwner* document = shell.Window().Documents().NewDocument(Template521());
    ChildWindow* second = shell.Window().Documents().NewWindow(*document);
    // The edit makes the document modified, so the silence at the first close is due to the other
    // window and not to a clean document.
    TypeInto(qobject_cast<TestForm*>(&second->Form())->Address(), "6");
    // This answer is not meant for the close just below; it waits for the last window's close,
    // where Cancel must keep the document open.
    ModalScript script({ModalScript::Answer(QMessageBox::Cancel)});
    second->close();
    QCOMPARE(shell.Window().Documents().WindowsOf(*document).size(), 1);
    QVERIFY(script.Transcript().isEmpty());
    // The last window asks.
    shell.Window().Documents().WindowsOf(*document).front()->close();
    QCOMPARE(script.Transcript().size(), 1);
    QCOMPARE(shell.Window().Documents().Documents().size(), 1);
  }

  void RecentFilesKeepTenNewestFirstAndOpenAfterARestart() {
    ShellFixture shell;
    QStringList paths;
    for (int index = 0; index < 12; ++index) {
      paths << QFileInfo(shell.WriteDocument(QStringLiteral("file%1.521").arg(index), 521, index, 0))
                   .canonicalFilePath();
      DocumentOwner* document = shell.Window().Documents().OpenDocument(paths.back());
      // The document is unchanged, so it closes without a question and no script is needed.
      shell.Window().Documents().CloseDocument(*document);
    }
    QStringList newest;
    // Of the files 0 to 11 the list keeps 11 down to 2, which is ten; 0 and 1 have dropped off the
    // end.
    for (int index = 11; index >= 2; --index) newest << paths[index];
    QCOMPARE(shell.Window().RecentFiles().Paths(), newest);

    shell.Restart();
    QCOMPARE(shell.Window().RecentFiles().Paths(), newest);
    // Fetched after the restart, so the actions belong to the window that is now running.
    const auto& actions = shell.Window().RecentFileActions();
    QVERIFY(actions[0]->isVisible());
    QVERIFY(actions[0]->text().startsWith("&1 "));
    // The tenth entry reads "10", with the ampersand before the 0 so that 0 is its shortcut key.
    QVERIFY(actions[9]->text().startsWith("1&0 "));
    // Index 3 of a list that starts at file 11 is 11 - 3 = 8. That file was written with chassis
    // address 8, which the form must then show.
    actions[3]->trigger();
    QCOMPARE(shell.ActiveDocument()->PathName(), paths[8]);
    QCOMPARE(shell.ActiveForm()->Address().text(), QStringLiteral("8"));
    // Opening a listed file moves it to the front instead of leaving it in fourth place.
    QCOMPARE(shell.Window().RecentFiles().Paths().front(), paths[8]);
  }
};

QTEST_MAIN(DocumentManagerTest)
#include "document_manager_test.moc"
