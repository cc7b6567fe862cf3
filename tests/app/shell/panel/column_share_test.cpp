/*
 * Checks how ShareByContent splits an available width among columns by what each one wants. The
 * data method supplies rows of wanted widths, room and expected widths; Qt Test runs
 * SharesByContent once per row, which compares the list and then checks that the widths add up to
 * the room given.
 */
#include <QTest>

#include <numeric>

#include "shell/panel/column_share.h"

using namespace kelvo;

// Columns that share one width: none is cut while another holds more than it needs.
class ColumnShareTest : public QObject {
  Q_OBJECT

 private slots:
  void SharesByContent_data() {
    QTest::addColumn<QList<int>>("wanted");
    QTest::addColumn<int>("available");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("all fit: the last takes what is left") << QList<int>{100, 50} << 200 << QList<int>{100, 100};
    QTest::newRow("exactly") << QList<int>{120, 80} << 200 << QList<int>{120, 80};
    QTest::newRow("a short last column stays whole") << QList<int>{300, 60} << 200 << QList<int>{140, 60};
    QTest::newRow("a short first column stays whole") << QList<int>{60, 300} << 200 << QList<int>{60, 140};
    QTest::newRow("both long: even halves") << QList<int>{300, 250} << 200 << QList<int>{100, 100};
    // 201 halves to 100 with 1 over, and the first column takes it.
    QTest::newRow("an odd pixel is not lost") << QList<int>{300, 250} << 201 << QList<int>{101, 100};
    QTest::newRow("an empty column gives all its room")
        << QList<int>{300, 0} << 200 << QList<int>{200, 0};
    QTest::newRow("three: the short two whole, the long the rest")
        << QList<int>{40, 500, 70} << 200 << QList<int>{40, 90, 70};
    // An even third of 200 is 66; 40 fits within it, and the 160 left makes 80 for each of the
    // other two.
    QTest::newRow("three: one short, two share the rest")
        << QList<int>{40, 500, 300} << 200 << QList<int>{40, 80, 80};
    QTest::newRow("no room") << QList<int>{100, 50} << 0 << QList<int>{0, 0};
    QTest::newRow("less than no room") << QList<int>{100, 50} << -20 << QList<int>{0, 0};
    QTest::newRow("no columns") << QList<int>{} << 200 << QList<int>{};
  }
  void SharesByContent() {
    QFETCH(QList<int>, wanted);
    QFETCH(int, available);
    QFETCH(QList<int>, widths);
    const QList<int> shared = ShareByContent(wanted, available);
    QCOMPARE(shared, widths);
    // With no columns nothing can take up the 200, so the sum is checked for non-empty lists; room
    // of -20 counts as 0.
    if (!wanted.isEmpty())
      QCOMPARE(std::accumulate(shared.begin(), shared.end(), 0), std::max(0, available));
  }
};

QTEST_MAIN(ColumnShareTest)
#include "column_share_test.moc"
