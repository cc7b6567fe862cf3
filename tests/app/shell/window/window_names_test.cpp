/*
 * Checks the names the shell gives to documents and their windows, and where it places those
 * windows. Each test builds its own ShellFixture, opens documents through the DocumentManager and
 * compares the document title, the main window's title or the Window menu's entries. Numbers
 * depend on what is open at that moment, so the order of opening and closing matters. A close may
 * finish later in the event loop, which is why the tests poll for the new count before they go on.
 */
#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "docview/child_window.h"
#include "docview/document_manager.h"
#include "modules/module_table.h"
#include "shell_fixture.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// The Window menu's entries of the open windows, as the user opens the menu.
QStringList WindowMenuEntries(MainWindow& window) {
  for (QAction* action : window.menuBar()->actions()) {
    QMenu* menu = action->menu();
    if (!menu || menu->title() != QStringLiteral("&Window")) continue;
    // The menu is never popped up here, so the signal is sent by hand to run whatever brings the
    // entries up to date.
    emit menu->aboutToShow();
    QStringList entries;
    // Window entries are told from the menu's other commands by their status tip.
    for (QAction* entry : menu->actions())
      if (entry->statusTip() == QStringLiteral("Activate this window")) entries << entry->text();
    return entries;
  }
  return {};
}

// A subwindow's geometry is in the viewport's coordinates, so it compares directly with the
// viewport's rectangle; touching an edge still counts as inside.
bool Inside(const QMdiSubWindow& window, const QMdiArea& area) {
  return area.viewport()->rect().contains(window.geometry());
}

}  // namespace

// Two documents of one model, or two windows on one document, must be told apart
// wherever the program names them; the windows stay where the user can see them.
class WindowNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseTemporarySettings(); }

  void UntitledDocumentsAreNumberedPerModel() {
    ShellFixture shell;
    DocumentManager& documents = shell.Window().Documents();
    DocumentOwner* first = documents.NewDocument(*FindTemplate(521));
    DocumentOwner* second = documents.NewDocument(*FindTemplate(521));
    DocumentOwner* other = documents.NewDocument(*FindTemplate(531));
    QCOMPARE(first->Title(), QStringLiteral("QRV521"));
    QCOMPARE(second->Title(), QStringLiteral("QRV521 (2)"));
    QCOMPARE(other->Title(), QStringLiteral("QRV531"));
    // windowTitle() returns the [*] placeholder as it was set; Qt replaces it with the modified
    // mark only on display.
    QCOMPARE(shell.Window().windowTitle(), QStringLiteral("Kelvora QRV-500 - QRV531[*]"));

    // The lowest number free again goes to the next new document.
    QVERIFY(documents.CloseDocument(*first));
    // The closed document must be gone before the next is opened, or its number would still be
    // taken.
    QTRY_COMPARE(documents.Documents().size(), 2);
    // "QRV521 (2)" is still open, so the free numbers are 1, shown as no number, and then 3.
    QCOMPARE(documents.NewDocument(*FindTemplate(521))->Title(), QStringLiteral("QRV521"));
    QCOMPARE(documents.NewDocument(*FindTemplate(521))->Title(), QStringLiteral("QRV521 (3)"));
  }

  void ASavedDocumentIsNamedByItsFile() {
    ShellFixture shell;
    DocumentManager& documents = shell.Window().Documents();
    // Opened only to take the plain name, so that the second document starts with a number to
    // lose.
    documents.NewDocument(*FindTemplate(521));
    DocumentOwner* second = documents.NewDocument(*FindTemplate(521));
    QCOMPARE(second->Title(), QStringLiteral("QRV521 (2)"));
    QVERIFY(second->Document().OnSaveDocument(shell.FilePath("bench.521").toStdString()).ok());
    second->PublishChange();
    QCOMPARE(second->Title(), QStringLiteral("bench.521"));
  }

  void ASecondWindowIsNumberedInTheWindowMenuAndTheTitle() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    DocumentOwner* document = window.Documents().NewDocument(*FindTemplate(521));
    ChildWindow* first = window.Documents().ActiveWindow();
    const QString caption = first->windowTitle();
    // The entry carries the window's caption less its last three characters, the length of the [*]
    // placeholder. A lone window gets no ":1".
    QCOMPARE(WindowMenuEntries(window), QStringList{"&1 QRV521 - " + caption.chopped(3)});
    QCOMPARE(window.windowTitle(), QStringLiteral("Kelvora QRV-500 - QRV521[*]"));

    // The second window also changes the name of the first, from "QRV521" to "QRV521:1", while the
    // main title follows the new window as ":2".
    window.Action(Command::kWindowNew).trigger();
    const auto windows = window.Documents().WindowsOf(*document);
    QCOMPARE(windows.size(), 2);
    QCOMPARE(window.Documents().WindowName(*windows[0]), QStringLiteral("QRV521:1"));
    QCOMPARE(window.Documents().WindowName(*windows[1]), QStringLiteral("QRV521:2"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Kelvora QRV-500 - QRV521:2[*]"));
    QCOMPARE(WindowMenuEntries(window),
             (QStringList{"&1 QRV521:1 - " + caption.chopped(3), "&2 QRV521:2 - " + caption.chopped(3)}));
    // The windows keep the caption their form gives them.
    QCOMPARE(windows[1]->windowTitle(), caption);

    // With one window left the number goes again, from "QRV521:2" back to "QRV521".
    windows[1]->close();
    QTRY_COMPARE(window.Documents().WindowsOf(*document).size(), 1);
    QCOMPARE(window.windowTitle(), QStringLiteral("Kelvora QRV-500 - QRV521[*]"));
  }

  // The expected size is that of the whole form, with width and height each cut to the viewport: a
  // form of 1500 by 600 in a viewport of 1300 by 900 should open at 1300 by 600.
  void NewWindowsOpenWhollyInsideTheArea() {
    ShellFixture shell(ShellFixture::Forms::kModels);
    MainWindow& window = shell.Window();
    // Sized and exposed before the first document opens, so that the windows are placed in an area
    // with its final layout.
    window.resize(1400, 1000);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QMdiArea& area = window.MdiArea();
    for (const int model : {521, 531, 521, 534, 523}) {
      window.Documents().NewDocument(*FindTemplate(model));
      ChildWindow* child = window.Documents().ActiveWindow();
      // Fitted to its form once laid out in the area.
      QTRY_COMPARE(child->size(), child->SizeShowingWholeForm().boundedTo(area.viewport()->size()));
      if (child->width() <= area.viewport()->width() && child->height() <= area.viewport()->height())
        QVERIFY2(Inside(*child, area), qPrintable(QStringLiteral("%1 at %2,%3").arg(model).arg(child->x()).arg(child->y())));
    }
  }

  void CascadeNeverPutsTwoWindowsAtOnePlace() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    window.resize(900, 700);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 12; ++i) window.Documents().NewDocument(*FindTemplate(521));
    window.Action(Command::kWindowCascade).trigger();
    // The count is checked first, since a missing window would otherwise make the comparison of
    // places pass too easily.
    const auto windows = window.MdiArea().subWindowList();
    QCOMPARE(windows.size(), 12);
    // Holds the positions of the windows already visited, so each of the 12 is compared with all
    // before it, 66 pairs in all.
    QList<QPoint> places;
    for (const QMdiSubWindow* child : windows) {
      QVERIFY2(!places.contains(child->pos()), qPrintable(QStringLiteral("two at %1,%2").arg(child->x()).arg(child->y())));
      places << child->pos();
    }
  }
};

QTEST_MAIN(WindowNamesTest)
#include "window_names_test.moc"
