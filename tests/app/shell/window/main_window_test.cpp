/*
 * Drives the main window through a ShellFixture and checks what a user sees of it: menus, keys,
 * toolbar, status bar, help, dropped files and the placing of document windows. The tests trigger
 * the window's actions or send it events, then read the result from its widgets or its document
 * manager. Most build a shell of their own, so documents and windows do not carry over between
 * them; the settings are set up once, before the first. Results that arrive through the event loop
 * are waited for with the QTRY macros. Dialogs that block are answered by a ModalScript, which
 * must exist before the command that opens them.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>

#include "docview/child_window.h"
#include "docview/document_manager.h"
#include "modules/module_table.h"
#include "fake_translator.h"
#include "modal_script.h"
#include "shell/window/help_window.h"
#include "shell/status/lock_indicators.h"
#include "shell/window/recent_file_list.h"
#include "shell_fixture.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// A new document's form, its window active and its board field focused; nullptr when
// the focus does not get there.
QLineEdit* FocusANewFormsField(ShellFixture& shell) {
  // A widget in an inactive window can be given the focus, but hasFocus() stays false until the
  // window is active. So the window is activated and waited for before the field is touched.
  // Callers must check the result for nullptr.
  MainWindow& window = shell.Window();
  window.Documents().NewDocument(DocumentTemplates().front());
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return nullptr;
  QLineEdit& field = shell.ActiveForm()->Board();
  field.setFocus();
  return QTest::qWaitFor([&field] { return field.hasFocus(); }) ? &field : nullptr;
}

QStringList Titles(const QList<QMenu*>& menus) {
  QStringList titles;
  for (const QMenu* menu : menus) titles << menu->title();
  return titles;
}

// A menu's entries as shown: text, then the first key after a tab; "-" for a separator.
QStringList Entries(const QMenu* menu) {
  QStringList entries;
  for (const QAction* action : menu->actions()) {
    // Separators are listed even when hidden, while other hidden actions are skipped. An action
    // "&New" on Ctrl+N gives "&New\tCtrl+N"; further keys of the same action do not show here.
    if (action->isSeparator())
      entries << QStringLiteral("-");
    else if (action->isVisible())
      entries << (action->shortcut().isEmpty()
                      ? action->text()
                      : action->text() + QLatin1Char('\t') +
                            action->shortcut().toString(QKeySequence::PortableText));
  }
  return entries;
}

QMenu* MenuTitled(const QList<QMenu*>& menus, const QString& title) {
  // The title is compared with its ampersand, so "&File" matches and "File" does not.
  for (QMenu* menu : menus)
    if (menu->title() == title) return menu;
  return nullptr;
}

// The window's actions that a key triggers.
QList<QAction*> ActionsOn(QWidget& window, const QKeySequence& key) {
  // Collects every match instead of stopping at the first: two actions on one key make it
  // ambiguous in Qt, and then neither is triggered. shortcuts() is asked because an action can
  // have more than one key.
  QList<QAction*> found;
  for (QAction* action : window.actions())
    if (action->isVisible() && action->shortcuts().contains(key)) found << action;
  return found;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseTemporarySettings(); }

  // The command table's texts reach the menus, the status bar and the tooltips translated.
  void CommandTextsAreTranslated() {
    // Made before the shell, so that it is in place when the window builds its actions, and
    // destroyed after it. One source text carries both hints: in "Create a new document\nNew" the
    // part before the line break becomes the status tip and the part after it the tooltip.
    const FakeTranslator translator({{"Command", "&File", "&Datei"},
                                     {"Command", "&New", "&Neu"},
                                     {"Command", "Create a new document\nNew",
                                      "Ein neues Dokument anlegen\nNeu"},
                                     {"Command", "&Communication", "&Verbindung"}});
    ShellFixture shell;
    MainWindow& window = shell.Window();
    const QStringList titles = Titles(window.Menus());
    QVERIFY2(titles.contains("&Datei") && titles.contains("&Verbindung"), qPrintable(titles.join(' ')));
    const QAction& file_new = window.Action(Command::kFileNew);
    QCOMPARE(file_new.text(), QStringLiteral("&Neu"));
    QCOMPARE(file_new.statusTip(), QStringLiteral("Ein neues Dokument anlegen"));
    QCOMPARE(file_new.toolTip(), QStringLiteral("Neu"));
    // A text the translation lacks stays as it is.
    QCOMPARE(window.Action(Command::kFileOpen).text(), QStringLiteral("&Open..."));
  }

  void StartsWithTheTitleTheMainMenuAndNoDocument() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    QCOMPARE(window.windowTitle(), QStringLiteral("Kelvora QRV-500"));
    QVERIFY(window.MdiArea().subWindowList().isEmpty());
    QCOMPARE(Titles(window.Menus()),
             (QStringList{"&File", "&View", "&Communication", "&Help"}));
    // With no document the menu has no Close, Save or Print entries; the test of the document
    // menus below lists the longer form.
    QCOMPARE(Entries(MenuTitled(window.Menus(), "&File")),
             (QStringList{"&New\tCtrl+N", "&Open...\tCtrl+O", "-", "P&rint Setup...", "-",
                          "Recent File", "-", "E&xit\tCtrl+Q"}));
    QCOMPARE(Entries(MenuTitled(window.Menus(), "&View")),
             (QStringList{"&Toolbar", "&Status Bar", "&Chassis\tCtrl+Shift+C", "-", "&Journal\tCtrl+Shift+J",
                          "&Options..."}));
    QCOMPARE(Entries(MenuTitled(window.Menus(), "&Communication")), QStringList{"&Select Port"});
    QCOMPARE(Entries(MenuTitled(window.Menus(), "&Help")),
             (QStringList{"&Help Topics\tF1", "-", "&About Kelvo500..."}));
    QCOMPARE(window.MessageText(), QStringLiteral("For Help, press F1"));
  }

  void KeepsItsSettingsUnderTheCompanyAndProgramNames() {
    ShellFixture shell;
    // A default QSettings builds its path from the application's organisation and program names.
    // Changing either would make the program look in another file, and settings stored earlier
    // would no longer be found.
    const QString file = QSettings().fileName();
    QVERIFY2(file.endsWith("/Quillfern Technologies/Kelvora QRV-500.conf"), qPrintable(file));
  }

  void ShowsTheDocumentMenusWhileADocumentIsActive() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    window.Documents().NewDocument(DocumentTemplates().front());
    QCOMPARE(Titles(window.Menus()), (QStringList{"&File", "&Edit", "&View", "&Same", "&Get",
                                                  "&Communication", "&Window", "&Help"}));
    QCOMPARE(Entries(MenuTitled(window.Menus(), "&File")),
             (QStringList{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Close\tCtrl+W",
                          "&Save\tCtrl+S", "Save &As...\tCtrl+Shift+S", "-", "&Print...\tCtrl+P", "Print Pre&view",
                          "P&rint Setup...", "-", "Recent File", "-", "E&xit\tCtrl+Q"}));
    QCOMPARE(Entries(MenuTitled(window.Menus(), "&Edit")),
             (QStringList{"&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                          "&Paste\tCtrl+V"}));
    QCOMPARE(Entries(MenuTitled(window.Menus(), "&Same")), QStringList{"Gain\tF3"});
    QCOMPARE(Entries(MenuTitled(window.Menus(), "&Get")), QStringList{"&Parameters\tF2"});
    // Only the fixed commands are compared, since entries for the open windows follow them.
    QCOMPARE(Entries(MenuTitled(window.Menus(), "&Window")).mid(0, 4),
             (QStringList{"&New Window", "&Cascade", "&Tile", "&Arrange Icons"}));

    // Closing the last document must bring back the short set of menus.
    window.Documents().CloseDocument(*shell.ActiveDocument());
    QCOMPARE(Titles(window.Menus()),
             (QStringList{"&File", "&View", "&Communication", "&Help"}));
  }

  void SameCommandsComeFromTheActiveForm() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    DocumentOwner* document = window.Documents().NewDocument(DocumentTemplates().front());
    // A QPointer becomes null when its action is deleted, so the test can tell a kept action from
    // a rebuilt one. A plain pointer would dangle instead.
    QPointer<QAction> same = window.SameMenu().actions().front();
    same->trigger();
    QCOMPARE(shell.ActiveForm()->SameGainCount(), 1);
    // The command marked the document modified; its action outlives the change.
    QVERIFY(document->IsModified());
    // Lets queued events run first, so that a menu rebuilt late because of the modification would
    // be noticed here.
    QCoreApplication::processEvents();
    QVERIFY(same);
    QCOMPARE(window.SameMenu().actions(), QList<QAction*>{same.data()});
    same->trigger();
    QCOMPARE(shell.ActiveForm()->SameGainCount(), 2);
    // Another window's form brings its own commands.
    window.Documents().NewDocument(DocumentTemplates().front());
    QCoreApplication::processEvents();
    // The former form's action must be gone, not just hidden, and exactly one must have taken its
    // place.
    QVERIFY(!same);
    QCOMPARE(window.SameMenu().actions().size(), 1);
  }

  void EveryKeyOfTheCommonTableHasOneCommandInEveryWindowState_data() {
    QTest::addColumn<QString>("key");
    // The command travels as an int and is cast back in the test, so the enum needs no meta type
    // declaration.
    QTest::addColumn<int>("command");
    struct Row {
      const char* key;
      Command command;
    };
    // Some commands appear twice because they have two keys, such as Ctrl+C and Ctrl+Ins for the
    // copy command. Each key is a row of its own, so a failure names the key.
    const Row rows[] = {
        {"Ctrl+N", Command::kFileNew},        {"Ctrl+O", Command::kFileOpen},
        {"Ctrl+S", Command::kFileSave},       {"Ctrl+P", Command::kFilePrint},
        {"Ctrl+C", Command::kEditCopy},       {"Ctrl+Ins", Command::kEditCopy},
        {"Ctrl+V", Command::kEditPaste},      {"Shift+Ins", Command::kEditPaste},
        {"Ctrl+X", Command::kEditCut},        {"Shift+Del", Command::kEditCut},
        {"Ctrl+Z", Command::kEditUndo},       {"Alt+Backspace", Command::kEditUndo},
        {"F1", Command::kHelp},               {"Shift+F1", Command::kContextHelp},
        {"F6", Command::kNextPane},           {"Shift+F6", Command::kPreviousPane},
        {"Ctrl+Shift+Alt+J", Command::kProductionDiagnostics},
        {"F2", Command::kGetParameters},
        // The desktop's own, where they clash with none of the above.
        {"Ctrl+Q", Command::kAppExit},        {"Ctrl+W", Command::kFileClose},
        {"Ctrl+F4", Command::kFileClose},     {"Ctrl+Shift+S", Command::kFileSaveAs},
    };
    for (const Row& row : rows)
      QTest::newRow(row.key) << QString::fromLatin1(row.key) << static_cast<int>(row.command);
  }
  void EveryKeyOfTheCommonTableHasOneCommandInEveryWindowState() {
    QFETCH(QString, key);
    QFETCH(int, command);
    ShellFixture shell;
    MainWindow& window = shell.Window();
    const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
    QAction* expected = &window.Action(static_cast<Command>(command));
    // Comparing with a list of one fails both when no action has the key and when a second one
    // claims it. The same comparison is repeated with a document open, when more menus are shown.
    QCOMPARE(ActionsOn(window, sequence), QList<QAction*>{expected});
    window.Documents().NewDocument(DocumentTemplates().front());
    QCOMPARE(ActionsOn(window, sequence), QList<QAction*>{expected});
  }

  void ProductionDiagnosticsKeyOpensTheDialogWithAndWithoutADocument() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // One Escape for each of the two times the dialog is opened. The script has to be ready before
    // the key is sent, because the dialog then runs its own event loop and the test cannot go on
    // until it closes.
    ModalScript script({ModalScript::Escape(), ModalScript::Escape()});
    const auto keys = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    QTest::keyClick(&window, Qt::Key_J, keys);
    QCOMPARE(script.Transcript(), QStringList{"Production Diagnostics: none"});
    window.Documents().NewDocument(DocumentTemplates().front());
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Sent to a field of the form this time: the key must reach the window's action from inside a
    // document as well. The transcript keeps growing, hence two entries below.
    QTest::keyClick(&shell.ActiveForm()->Address(), Qt::Key_J, keys);
    QCOMPARE(script.Transcript(),
             (QStringList{"Production Diagnostics: none", "Production Diagnostics: none"}));
  }

  void ToolbarShowsItsOwnIconsWithTooltipsAndStatusTexts() {
    ShellFixture shell;
    auto* toolbar = shell.Window().findChild<QToolBar*>();
    QVERIFY(toolbar);
    QStringList tips;
    for (QAction* action : toolbar->actions()) {
      if (action->isSeparator()) {
        // Separators are recorded too, so the grouping of the buttons is checked along with their
        // order.
        tips << QStringLiteral("-");
        continue;
      }
      tips << action->toolTip();
      QVERIFY2(!action->statusTip().isEmpty(), qPrintable(action->toolTip()));
      // At each scale factor an image drawn at that size, never one scaled up or down.
      for (const qreal scale : {1.0, 1.5, 2.0}) {
        const QPixmap pixmap = action->icon().pixmap(toolbar->iconSize(), scale);
        QVERIFY2(!pixmap.isNull(), qPrintable(action->toolTip()));
        // The size of a pixmap is in device pixels: were the icon size 24x24, a scale of 1.5 would
        // have to give 36x36.
        QCOMPARE(pixmap.size(), toolbar->iconSize() * scale);
        QVERIFY2(action->icon().availableSizes().contains(pixmap.size()), qPrintable(action->toolTip()));
        // Drawn, not blank: more than one colour.
        const QImage image = pixmap.toImage();
        // Compares the pixels with the one in the top left corner and stops at the first that
        // differs. An image of a single colour, a fully transparent one included, never sets the
        // flag.
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; ++y)
          for (int x = 0; x < image.width() && !varied; ++x)
            varied = image.pixel(x, y) != image.pixel(0, 0);
        QVERIFY2(varied, qPrintable(action->toolTip()));
      }
    }
    QCOMPARE(tips, (QStringList{"New", "Open", "Save", "-", "Cut", "Copy", "Paste", "-", "Print",
                                "-", "About", "Help"}));
    // This command has no toolbar button, so its texts are read from the action itself.
    QCOMPARE(shell.Window().Action(Command::kSelectPort).statusTip(),
             QStringLiteral("Serial Communication"));
    QCOMPARE(shell.Window().Action(Command::kSelectPort).toolTip(),
             QStringLiteral("port selection"));
  }

  void StatusBarHasTheMessageAndTheLockPanes() {
    ShellFixture shell;
    QStringList panes;
    // Takes in every label of the bar, so an extra one fails the comparison as well as a missing
    // one.
    for (const QLabel* label : shell.Window().statusBar()->findChildren<QLabel*>())
      panes << label->text();
    QCOMPARE(panes, (QStringList{"For Help, press F1", "CAP", "NUM", "SCRL"}));
  }

  void ViewCommandsHideAndShowTheBars() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    auto* toolbar = window.findChild<QToolBar*>();
    window.Action(Command::kViewToolbar).trigger();
    // isHidden() tells whether the bar itself was hidden. A plain "not visible" would also be true
    // of a bar inside a window that is not shown.
    QVERIFY(toolbar->isHidden());
    QVERIFY(!window.Action(Command::kViewToolbar).isChecked());
    window.Action(Command::kViewStatusBar).trigger();
    QVERIFY(window.statusBar()->isHidden());
    window.Action(Command::kViewToolbar).trigger();
    window.Action(Command::kViewStatusBar).trigger();
    QVERIFY(toolbar->isVisible());
    QVERIFY(window.statusBar()->isVisible());
  }

  void EveryModelsFormOpensWholeWithoutScrollBars_data() {
    QTest::addColumn<int>("points");
    // The row is named after its point size, so a failure shows which font it happened with.
    for (const int points : {8, 9, 11, 16}) QTest::newRow(qPrintable(QString::number(points))) << points;
  }
  void EveryModelsFormOpensWholeWithoutScrollBars() {
    QFETCH(int, points);
    const QFont original = QApplication::font();
    QFont font = original;
    font.setPointSize(points);
    // Set before the shell is built, so that the window and its forms start out with this font.
    QApplication::setFont(font);
    // A failing check returns from the test at once. The guard still puts the font back then, so
    // that later tests do not inherit it. It runs after the shell, declared below it, is gone.
    const auto restore = qScopeGuard([&original] { QApplication::setFont(original); });
    ShellFixture shell(ShellFixture::Forms::kModels);
    MainWindow& window = shell.Window();
    window.resize(2400, 1800);  // one that can hold the largest of them
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const DocumentTemplate& row : DocumentTemplates()) {
      window.Documents().NewDocument(row);
      ChildWindow* child = window.Documents().ActiveWindow();
      auto* scroll = qobject_cast<QScrollArea*>(child->widget());
      QVERIFY(scroll);
      // Put together before the wait below, so a failure reports the sizes at opening and not
      // those after the timeout.
      const QString where = QStringLiteral("%1 at %2 pt: window %3x%4, view %5x%6, form %7x%8")
                                .arg(row.model_number).arg(points)
                                .arg(child->width()).arg(child->height())
                                .arg(scroll->viewport()->width()).arg(scroll->viewport()->height())
                                .arg(child->Form().FormSize().width()).arg(child->Form().FormSize().height());
      // The initial size is a lower bound: a form smaller than that does not shrink its window.
      QVERIFY(child->width() >= ChildWindow::kInitialSize.width());
      QVERIFY(child->height() >= ChildWindow::kInitialSize.height());
      // Retried, because the viewport may reach its final size only after further layout events.
      QTRY_VERIFY2(scroll->viewport()->width() >= child->Form().FormSize().width() &&
                       scroll->viewport()->height() >= child->Form().FormSize().height(),
                   qPrintable(where));
      // Room for the form is not enough by itself: a scroll bar may still be showing, so both are
      // checked.
      QVERIFY2(!scroll->horizontalScrollBar()->isVisible() && !scroll->verticalScrollBar()->isVisible(),
               qPrintable(where));
    }
  }

  void InAMainWindowTooSmallTheFormScrollsInsideItsWindow() {
    ShellFixture shell(ShellFixture::Forms::kModels);
    MainWindow& window = shell.Window();
    window.resize(640, 520);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Documents().NewDocument(*FindTemplate(531));
    ChildWindow* child = window.Documents().ActiveWindow();
    auto* scroll = qobject_cast<QScrollArea*>(child->widget());
    // Either bar will do, as the form may be too large in one direction only.
    QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible());
    const QSize area = window.findChild<QMdiArea*>()->viewport()->size();
    // The window may fill the area but not exceed it, unless the area is smaller than the initial
    // size, which then sets the limit. With an initial width of 500, say, an area 600 wide allows
    // 600 and one 400 wide still allows 500.
    QVERIFY(child->width() <= std::max(area.width(), ChildWindow::kInitialSize.width()));
    QVERIFY(child->height() <= std::max(area.height(), ChildWindow::kInitialSize.height()));
  }

  void CtrlWAndCtrlF4CloseTheActiveDocumentFromItsForm() {
    // Each key gets a new shell, since the document of the one before has been closed.
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_W, Qt::CTRL | Qt::Key_F4}) {
      ShellFixture shell;
      MainWindow& window = shell.Window();
      QLineEdit* field = FocusANewFormsField(shell);
      QVERIFY(field);
      // Sent to the focused line edit, which must not swallow the key on its way to the window's
      // close action.
      QTest::keyClick(field, key.key(), key.keyboardModifiers());
      QTRY_VERIFY2(window.Documents().Documents().isEmpty(),
                   qPrintable(QKeySequence(key).toString()));
    }
  }

  void EditCommandsActOnTheFocusedField() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    QLineEdit* focused = FocusANewFormsField(shell);
    QVERIFY(focused);
    QLineEdit& field = *focused;
    // Selecting first makes the typed text replace whatever the new form put in the field.
    field.selectAll();
    QTest::keyClicks(&field, "17");
    // Typing leaves nothing selected, and copy and cut act on the selection. Copying keeps it, so
    // the cut below removes the same text.
    field.selectAll();
    window.Action(Command::kEditCopy).trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("17"));
    window.Action(Command::kEditCut).trigger();
    QCOMPARE(field.text(), QString());
    window.Action(Command::kEditPaste).trigger();
    // The first paste fills the emptied field with "17", the second makes it "1717". Undo then
    // takes back the second alone, which leaves "17".
    window.Action(Command::kEditPaste).trigger();
    QCOMPARE(field.text(), QStringLiteral("1717"));
    window.Action(Command::kEditUndo).trigger();
    QCOMPARE(field.text(), QStringLiteral("17"));
  }

  void AboutShowsTheIconTheVersionAndOk() {
    ShellFixture shell;
    QString title;
    QStringList texts;
    QStringList buttons;
    bool icon = false;
    // The dialog is open only while the script handles it, so its contents are copied into the
    // variables above and compared after it has closed.
    ModalScript script({[&](QDialog& dialog) {
      title = dialog.windowTitle();
      for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) icon = true;
        if (!label->text().isEmpty()) texts << label->text();
      }
      for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        buttons << button->text();
      // Answered before anything is checked, so that a failure cannot leave it open.
      dialog.accept();
    }});
    shell.Window().Action(Command::kAppAbout).trigger();
    QCOMPARE(title, QStringLiteral("About Kelvora500"));
    QCOMPARE(buttons, QStringList{"OK"});
    QVERIFY(icon);
    // The icon's label has no text and is not counted.
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.front(), QStringLiteral("Kelvora500 Version 1.07"));
  }

  void HelpOpensTheGuideAndShiftF1AsksWhatsThis() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    window.Action(Command::kHelp).trigger();
    QVERIFY(window.Help().isVisible());
    const QString guide = window.Help().Browser().toPlainText();
    // Headings are looked for in the guide's plain text, so renaming a chapter there means
    // changing this list as well.
    for (const char* heading : {"Choosing a port", "Documents", "Programming and reading a module",
                                "Automatic zero", "The scope multiplexer", "The simulated chassis",
                                "Network lines", "The command-line tool", "JSON files", "Rack manifests"})
      QVERIFY2(guide.contains(QLatin1String(heading)), heading);
    // Closed first, so that the second command has to bring the window up again by itself.
    window.Help().close();
    window.Action(Command::kHelpTopics).trigger();
    QVERIFY(window.Help().isVisible());

    window.Action(Command::kContextHelp).trigger();
    QVERIFY(QWhatsThis::inWhatsThisMode());
    // The mode belongs to the whole application; left on, it would still be active in the tests
    // that follow.
    QWhatsThis::leaveWhatsThisMode();
  }

  // Qt Test runs only slots that take no arguments and return nothing, so this helper is not taken
  // for a test. A rectangle at 10,20 of 400 by 300 gives "10,20 400x300".
  static QString Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  }
  void HelpOpensWhollyOnScreenWhereverTheMainWindowLies_data() {
    QTest::addColumn<QPoint>("corner");  // of the main window, as a fraction of the screen in %
    QTest::newRow("top left") << QPoint(0, 0);
    QTest::newRow("bottom right") << QPoint(90, 90);
    QTest::newRow("right edge") << QPoint(95, 10);
  }
  void HelpOpensWhollyOnScreenWhereverTheMainWindowLies() {
    QFETCH(QPoint, corner);
    ShellFixture shell;
    MainWindow& window = shell.Window();
    const QRect screen = window.screen()->availableGeometry();
    window.resize(400, 300);
    // On a screen 1920 wide starting at 0, a corner of 90 puts the left edge at 1728. The window,
    // 400 wide, then reaches 2128, past the screen's edge, and help placed beside it without care
    // would lie outside too.
    window.move(screen.left() + screen.width() * corner.x() / 100,
                screen.top() + screen.height() * corner.y() / 100);
    window.Action(Command::kHelpTopics).trigger();
    QVERIFY(window.Help().isVisible());
    // frameGeometry() includes the title bar and borders, so these must be on the screen as well.
    QVERIFY2(screen.contains(window.Help().frameGeometry()),
             qPrintable(QStringLiteral("%1 in %2").arg(Text(window.Help().frameGeometry()), Text(screen))));
  }

  void FilesDroppedOnTheWindowOpen() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    const QString path = shell.WriteDocument("dropped.521", 521, 3, 4);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // Qt delivers a drop only to a widget that accepted the drag entering it. The events are sent
    // by hand here, so the acceptance is checked separately.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    // Waited for, so the document may open after the drop event has returned.
    QTRY_VERIFY(shell.ActiveDocument() != nullptr);
    // Compared as QFileInfo, so that two spellings of one path count as the same file.
    QCOMPARE(QFileInfo(shell.ActiveDocument()->PathName()), QFileInfo(path));
    // The 3 given to WriteDocument shows up in the form, which proves that the contents were read
    // and not just the name.
    QCOMPARE(shell.ActiveForm()->Address().text(), QStringLiteral("3"));
  }

  void GeometryAndBarsComeBackAtTheNextStart() {
    ShellFixture shell;
    const QRect screen = shell.Window().screen()->availableGeometry();
    // The first start: large enough for a form, within the screen.
    QVERIFY(shell.Window().width() >= 640 || shell.Window().width() >= screen.width() * 9 / 10);
    // Holds when the window exceeds the screen in neither direction: with a screen of 1920x1080
    // and a window of 1200x800, expandedTo() leaves 1920x1080 unchanged.
    QVERIFY(screen.size().expandedTo(shell.Window().size()) == screen.size() ||
            shell.Window().size().boundedTo(screen.size()) == shell.Window().size());
    // A size unlike the one at the first start, so that finding it again cannot be chance.
    shell.Window().setGeometry(QRect(screen.topLeft() + QPoint(30, 40), QSize(700, 540)));
    shell.Window().Action(Command::kViewToolbar).trigger();
    shell.Restart();
    // The window is asked for anew after the restart instead of through a kept reference. Only its
    // size is compared, not its position.
    QCOMPARE(shell.Window().size(), QSize(700, 540));
    QVERIFY(shell.Window().findChild<QToolBar*>()->isHidden());
  }

  void ClosingTheActiveWindowBringsThePreviousForward() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    DocumentOwner* first = window.Documents().NewDocument(DocumentTemplates()[0]);
    window.Documents().NewDocument(DocumentTemplates()[1]);
    DocumentOwner* third = window.Documents().NewDocument(DocumentTemplates()[2]);
    QCOMPARE(window.Documents().ActiveDocument(), third);
    // Bring the first forward, then close it: the third was used before it.
    window.MdiArea().setActiveSubWindow(window.Documents().WindowsOf(*first).front());
    // The order of use is now first, third, second. Closing the first must therefore activate the
    // third; going by the order of opening would give the second.
    window.Action(Command::kFileClose).trigger();
    QTRY_COMPARE(window.Documents().ActiveDocument(), third);
    // "[*]" is Qt's placeholder for the mark of a modified document, and windowTitle() returns it
    // unreplaced.
    QCOMPARE(window.windowTitle(), QStringLiteral("Kelvora QRV-500 - %1[*]").arg(third->Title()));
    QVERIFY(window.Action(Command::kNextPane).isEnabled());
  }

  void TheWindowListRestoresAMinimisedWindowAndEachEntrySaysWhatItDoes() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    DocumentOwner* first = window.Documents().NewDocument(DocumentTemplates()[0]);
    window.Documents().NewDocument(DocumentTemplates()[1]);
    ChildWindow* minimised = window.Documents().WindowsOf(*first).front();
    minimised->showMinimized();
    QMenu* menu = MenuTitled(window.Menus(), "&Window");
    // The window entries are looked at without opening the menu, so the signal that comes before
    // showing it is sent by hand to bring them up to date.
    emit menu->aboutToShow();
    QList<QAction*> entries;
    for (QAction* action : menu->actions())
      if (action->isCheckable()) entries << action;
    QCOMPARE(entries.size(), 2);
    for (QAction* entry : entries) QCOMPARE(entry->statusTip(), QStringLiteral("Activate this window"));
    // The first entry belongs to the document opened first, whose window is the minimised one.
    entries.front()->trigger();
    QVERIFY(!minimised->isMinimized());
    QCOMPARE(window.Documents().ActiveWindow(), minimised);
  }

  void SameCommandsEachHaveTheirOwnPrompt() {
    ShellFixture shell(ShellFixture::Forms::kModels);
    MainWindow& window = shell.Window();
    for (const int model : {521, 523, 531}) {
      window.Documents().NewDocument(*FindTemplate(model));
      QStringList prompts;
      // The menu is looked up again for each model, because its commands come from the form that
      // is active now.
      for (QAction* action : MenuTitled(window.Menus(), "&Same")->actions()) {
        QVERIFY2(action->statusTip().startsWith("Copy channel 0's"), qPrintable(action->text()));
        prompts << action->statusTip();
      }
      QVERIFY(!prompts.isEmpty());
      // A set drops duplicates: if two commands shared a prompt, it would be smaller than the
      // list.
      QCOMPARE(QSet<QString>(prompts.begin(), prompts.end()).size(), prompts.size());
    }
  }

  void CascadeKeepsEachWindowAtTheSizeOfItsForm() {
    ShellFixture shell(ShellFixture::Forms::kModels);
    MainWindow& window = shell.Window();
    window.resize(1800, 1400);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const int model : {521, 531, 534}) window.Documents().NewDocument(*FindTemplate(model));
    window.Action(Command::kWindowCascade).trigger();
    // Stacking order runs from the bottom window to the top one. In a cascade each must therefore
    // lie further right than the one before it, and the last must be the active window.
    const auto windows = window.MdiArea().subWindowList(QMdiArea::StackingOrder);
    QCOMPARE(windows.size(), 3);
    for (int i = 0; i < windows.size(); ++i) {
      auto* child = qobject_cast<ChildWindow*>(windows[i]);
      // Cascading must move the windows without giving them all one common size.
      QCOMPARE(child->size(), child->SizeShowingWholeForm());
      if (i > 0) QVERIFY(child->pos().x() > windows[i - 1]->pos().x());
    }
    QCOMPARE(window.Documents().ActiveWindow(), windows.last());
  }

  void WindowCommandsOpenASecondWindowAndCloseingTheDocumentClosesBoth() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    DocumentOwner* document = window.Documents().NewDocument(DocumentTemplates().front());
    // Opens a second window on the same document and not a second document, so both carry the same
    // title.
    window.Action(Command::kWindowNew).trigger();
    const auto windows = window.Documents().WindowsOf(*document);
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows[0]->windowTitle(), windows[1]->windowTitle());
    window.Action(Command::kWindowTile).trigger();
    window.Action(Command::kWindowCascade).trigger();
    // Closes the document, and with it both windows, although only one of them is active.
    window.Action(Command::kFileClose).trigger();
    QVERIFY(window.Documents().Documents().isEmpty());
    // The document leaves the manager's list at once, but its windows may be deleted later by the
    // event loop, so only this check waits.
    QTRY_VERIFY(window.MdiArea().subWindowList().isEmpty());
  }
};

// Provides main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
