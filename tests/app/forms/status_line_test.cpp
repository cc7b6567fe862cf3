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
    line->setGeometry(20, 470, 560, 20);
    area.setWidget(form);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    const auto visible = [&] {
      const QRect shown(line->mapTo(area.viewport(), QPoint(0, 0)), line->size());
      return area.viewport()->rect().intersects(shown);
    };
    QVERIFY(!visible());

    line->Show(StatusText(0));
    QCOMPARE(line->text(), QString("MODULE PROGRAMMED SUCCESSFULLY"));
    QVERIFY(area.verticalScrollBar()->value() > 0);
    QVERIFY(visible());
    QCOMPARE(area.horizontalScrollBar()->value(), 0);
  }
};

QTEST_MAIN(StatusLineTest)
#include "status_line_test.moc"
