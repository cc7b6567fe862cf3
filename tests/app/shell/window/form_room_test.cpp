#include <QMdiArea>
#include <QScreen>
#include <QTest>

#include "docview/child_window.h"
#include "docview/document_manager.h"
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
};

QTEST_MAIN(FormRoomTest)
#include "form_room_test.moc"
