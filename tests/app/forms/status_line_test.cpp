/*
 * Drives a StatusLine through Show() in two settings: near the bottom of a form that its scroll
 * area cannot show whole, and alone at a width too narrow for its report. The first test judges by
 * the scroll bars and the line's mapped position, the second by how ShownText() differs from
 * text(), the tooltip and the accessible name. Both wait for an exposed window before they call
 * Show().
 */
#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "forms/status_line.h"

using namespace kelvo;

class StatusLineTest : public QObject {
  Q_OBJECT

 private slots:
  // A form larger than its window: the outcome of an operation scrolls into view.
  void AnOutcomeScrollsIntoView() {
    QScrollArea area;
    area.resize(200, 150);
    auto* form = new QWidget;
    form->resize(600, 500);
    auto* line = new StatusLine(form);
    // At y 470 the line lies far below the 150-pixel viewport, so it starts out of sight.
    line->setGeometry(20, 470, 560, 20);
    area.setWidget(form);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    const auto visible = [&] {
      const QRect shown(line->mapTo(area.viewport(), QPoint(0, 0)), line->size());
      return area.viewport()->rect().intersects(shown);
    };
    QVERIFY(!visible());

    line->Show(QStringLiteral("MODULE PROGRAMMED SUCCESSFULLY"));
    QCOMPARE(line->text(), QString("MODULE PROGRAMMED SUCCESSFULLY"));
    QVERIFY(area.verticalScrollBar()->value() > 0);
    QVERIFY(visible());
    // The line starts at x 20 and is wider than the viewport, yet bringing it into view must not
    // move the form sideways.
    QCOMPARE(area.horizontalScrollBar()->value(), 0);
  }

  // A report longer than the line keeps both ends in view, and the whole of it where a
  // user or a screen reader asks.
  void ALongReportShowsBothEndsAndKeepsTheWhole() {
    StatusLine line;
    line.resize(320, 20);
    line.show();
    QVERIFY(QTest::qWaitForWindowExposed(&line));
    const QString report = QStringLiteral("The device /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 has gone.");
    line.Show(report);
    const QString shown = line.ShownText();
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(line.fontMetrics().horizontalAdvance(shown) <= line.contentsRect().width());
    QVERIFY(shown.startsWith(report.left(4)));
    QVERIFY(shown.endsWith(report.right(2)));
    QCOMPARE(line.text(), report);
    QCOMPARE(line.toolTip(), report);
    QCOMPARE(QAccessible::queryAccessibleInterface(&line)->text(QAccessible::Name), report);

    line.Show(QStringLiteral("MODULE PROGRAMMED SUCCESSFULLY"));
    QCOMPARE(line.ShownText(), QStringLiteral("MODULE PROGRAMMED SUCCESSFULLY"));
  }
};

QTEST_MAIN(StatusLineTest)
#include "status_line_test.moc"
