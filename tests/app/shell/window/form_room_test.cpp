#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdlib>

#include "docview/child_window.h"
#include "docview/document_manager.h"
#include "docview/document_owner.h"
#include "modules/module_table.h"
#include "shell/panel/chassis_panel.h"
#include "shell_fixture.h"

using namespace kelvo;
using namespace kelvo::test;

// A form that does not fit its area first takes room from the screen, then from the
// chassis panel; only what neither can give is left to the scroll bars.
class FormRoomTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseTemporarySettings(); }

  void TheWindowGrowsAndThePanelGivesWayBeforeTheFormScrolls() {
    ShellFixture shell(ShellFixture::Forms::kModels);
    MainWindow& window = shell.Window();
    const QRect screen = window.screen()->availableGeometry();
    window.setGeometry(QRect(screen.topLeft() + QPoint(20, 20), screen.size() / 2));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int panel_before = window.Chassis().width();
    window.Documents().NewDocument(*FindTemplate(521));
    ChildWindow* child = window.Documents().ActiveWindow();
    const QMdiArea& area = window.MdiArea();
    // Whole, or as large as the window at its screen and the panel at its narrowest allow.
    const auto settled = [&] {
      const QSize whole = child->SizeShowingWholeForm();
      const bool fits = area.viewport()->width() >= whole.width() && area.viewport()->height() >= whole.height();
      const bool screen_full = window.frameGeometry().width() >= screen.width() - 1 ||
                               window.frameGeometry().height() >= screen.height() - 1;
      const bool panel_narrowest = window.Chassis().width() <= window.Chassis().minimumSizeHint().width() + 1;
      return fits || (screen_full && panel_narrowest);
    };
    QTRY_VERIFY(settled());
    QVERIFY(window.size().width() > screen.width() / 2 || window.size().height() > screen.height() / 2);
    QVERIFY(screen.contains(window.frameGeometry()));
    QVERIFY(window.Chassis().width() <= panel_before);
    QTRY_COMPARE(child->size(), child->SizeShowingWholeForm().boundedTo(area.viewport()->size()));
  }

  void ThePanelIsAsWideAsItsNamesUpToAThirdOfTheWindow() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ChassisPanel& panel = window.Chassis();
    QTRY_VERIFY(panel.width() <= window.width() / 3 + 1);
    QTRY_VERIFY(panel.width() >= std::min(panel.ContentWidth(), window.width() / 3) - 1);
  }

  // The panel narrows to its widest button: the others wrap onto rows of their own, each
  // whole, none over another or over the tree.
  void ThePanelNarrowsToItsWidestButtonWithEveryButtonWhole() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    window.resize(1200, 800);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ChassisPanel& panel = window.Chassis();
    QList<QWidget*> controls;
    int widest = 0;
    for (QWidget* control : panel.widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (control == &panel.Tree() || !control->isVisible() || control->sizeHint().height() <= 0) continue;
      if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QAbstractSpinBox*>(control)) {
        controls << control;
        widest = std::max(widest, control->sizeHint().width());
      }
    }
    QCOMPARE(controls.size(), 5);  // four commands and the address to add
    QVERIFY2(panel.minimumSizeHint().width() <= widest + 20,
             qPrintable(QStringLiteral("narrowest %1, widest button %2").arg(panel.minimumSizeHint().width()).arg(widest)));
    // What is wrong with the controls' places, empty when nothing is.
    const auto misplaced = [&] {
      const QRect body = panel.widget()->rect();
      for (QWidget* control : controls) {
        const QString what = QStringLiteral("%1 at %2,%3 %4x%5").arg(control->metaObject()->className())
                                 .arg(control->x()).arg(control->y()).arg(control->width()).arg(control->height());
        if (!body.contains(control->geometry())) return what + QStringLiteral(" out of the panel");
        if (control->width() < control->sizeHint().width()) return what + QStringLiteral(" cut");
        if (control->geometry().intersects(panel.Tree().geometry())) return what + QStringLiteral(" over the tree");
        for (QWidget* other : controls)
          if (other != control && control->geometry().intersects(other->geometry()))
            return what + QStringLiteral(" over another");
      }
      return QString();
    };
    for (const int width : {panel.minimumSizeHint().width(), window.width() / 3}) {
      window.resizeDocks({&panel}, {width}, Qt::Horizontal);
      QTRY_VERIFY(std::abs(panel.width() - width) <= 1);
      QTRY_VERIFY2(misplaced().isEmpty(), qPrintable(QStringLiteral("at %1: ").arg(width) + misplaced()));
    }
  }

  // Marks that come later (documents opened on a board) widen the panel up to a third of
  // the window; as they go, it narrows back.
  void ThePanelFollowsItsMarksUpToAThirdOfTheWindow() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    window.resize(1200, 800);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ChassisPanel& panel = window.Chassis();
    const auto follows = [&] { return std::abs(panel.width() - std::min(panel.ContentWidth(), window.width() / 3)) <= 1; };
    QTRY_VERIFY(follows());
    const int first = panel.width();
    QList<DocumentOwner*> opened;
    // Each new document is addressed to chassis 0, board 0: its mark grows there.
    while (panel.ContentWidth() <= window.width() / 3 && opened.size() < 30) {
      opened << window.Documents().NewDocument(*FindTemplate(521));
      QTRY_VERIFY2(follows(), qPrintable(QStringLiteral("%1 documents: panel %2, its names %3")
                                             .arg(opened.size()).arg(panel.width()).arg(panel.ContentWidth())));
    }
    QVERIFY(panel.ContentWidth() > window.width() / 3);
    QVERIFY(panel.width() > first);
    for (DocumentOwner* owner : opened) QVERIFY(window.Documents().CloseDocument(*owner));
    QTRY_COMPARE(panel.width(), first);
  }

  // A mark that comes while a form shows whole widens the panel only by what the form
  // leaves of the area.
  void ThePanelLeavesTheRoomAShownFormNeeds() {
    ShellFixture shell(ShellFixture::Forms::kModels);
    MainWindow& window = shell.Window();
    window.resize(2400, 900);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Addressed to a chassis the panel does not list yet: no mark.
    const QString path = shell.WriteDocument(QStringLiteral("a name long enough to take a third of any window.521"), 521, 9, 3);
    QVERIFY(window.Documents().OpenDocument(path));
    ChildWindow* child = window.Documents().ActiveWindow();
    QTRY_VERIFY(child->Fitted());
    ChassisPanel& panel = window.Chassis();
    const QMdiArea& area = window.MdiArea();
    const int separator = window.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &window);
    // Room for the form and 10 pixels more, where a third would take far more.
    window.resize(child->SizeShowingWholeForm().width() + panel.width() + separator + 10, 900);
    QTRY_VERIFY(area.viewport()->width() >= child->SizeShowingWholeForm().width() + 10);
    const int before = panel.width();
    QVERIFY2(window.width() / 3 > before + 20, "the window leaves the panel no third to take");
    panel.AddAddress(9);
    QTRY_VERIFY(panel.width() > before);
    QVERIFY(panel.width() < panel.ContentWidth());
    QVERIFY2(area.viewport()->width() >= child->SizeShowingWholeForm().width(),
             qPrintable(QStringLiteral("area %1, window %2").arg(area.viewport()->width()).arg(child->SizeShowingWholeForm().width())));
    const auto* scroll = static_cast<const QScrollArea*>(child->widget());
    QVERIFY(!scroll->horizontalScrollBar()->isVisible() && !scroll->verticalScrollBar()->isVisible());
  }

  // At any panel width, no column cuts its texts while the other is wider than its own:
  // the boards' names and the documents' marks share the tree by what they hold.
  void NoColumnIsCutWhileTheOtherHasRoomToSpare_data() {
    QTest::addColumn<int>("documents");
    QTest::newRow("no marks: an empty column") << 0;
    QTest::newRow("a short mark") << 1;
    QTest::newRow("a mark longer than the names") << 3;
  }
  void NoColumnIsCutWhileTheOtherHasRoomToSpare() {
    QFETCH(int, documents);
    ShellFixture shell;
    MainWindow& window = shell.Window();
    window.resize(1500, 800);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ChassisPanel& panel = window.Chassis();
    // Each on chassis 0, board 0: "open: QRV521; open: QRV521 (2); ..."
    for (int i = 0; i < documents; ++i) window.Documents().NewDocument(*FindTemplate(521));
    const QTreeWidget& tree = panel.Tree();
    const int margin = tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1;
    // true when every text of the column shows whole in its section less spare pixels.
    const auto whole = [&](int column, int spare) {
      const int section = tree.header()->sectionSize(column) - spare;
      if (section < 0) return false;
      for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        const QString text = (*it)->text(column);
        const int indent = column == 0 ? ((*it)->parent() ? 2 : 1) * tree.indentation() : 0;
        const QFontMetrics metrics((*it)->font(column));
        if (!text.isEmpty() && metrics.elidedText(text, Qt::ElideRight, section - indent - 2 * margin) != text)
          return false;
      }
      return true;
    };
    constexpr int kSpare = 10;
    bool some_cut = false;
    bool all_whole = false;
    for (int width = panel.minimumSizeHint().width(); width <= window.width() / 2; width += 9) {
      window.resizeDocks({&panel}, {width}, Qt::Horizontal);
      QTRY_VERIFY(std::abs(panel.width() - width) <= 1);
      QTRY_COMPARE(tree.header()->sectionSize(0) + tree.header()->sectionSize(1), tree.viewport()->width());
      const QString where = QStringLiteral("panel %1: sections %2 and %3")
                                .arg(width).arg(tree.header()->sectionSize(0)).arg(tree.header()->sectionSize(1));
      QVERIFY2(whole(0, 0) || !whole(1, kSpare), qPrintable(where + ": the boards cut, the marks with room"));
      QVERIFY2(whole(1, 0) || !whole(0, kSpare), qPrintable(where + ": the marks cut, the boards with room"));
      some_cut = some_cut || !whole(0, 0) || !whole(1, 0);
      all_whole = all_whole || (whole(0, 0) && whole(1, 0));
    }
    // The widths tried cover both.
    QVERIFY(some_cut);
    QVERIFY(all_whole);
  }
};

QTEST_MAIN(FormRoomTest)
#include "form_room_test.moc"
