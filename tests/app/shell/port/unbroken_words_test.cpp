// The failure box's rows: broken at spaces only, a path never cut, markup shown as text.
#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QTextDocumentFragment>

#include "shell/port/unbroken_words.h"

using namespace kelvo;

// Feeds UnbrokenWords a message and a width, then turns the HTML it returns back into plain text
// to see where the rows break.
class UnbrokenWordsTest : public QObject {
  Q_OBJECT

 private slots:
  void RowsBreakAtSpacesOnly_data() {
    // The width is given as a text and measured in the font at run time, so the rows hold for any
    // font size.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widest");  // the width allowed: this text's
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("a line that fits") << "Cannot open COM1 (/dev/ttyUSB0): no such device."
        << "Cannot open COM1 (/dev/ttyUSB0): no such device."
        << QStringList{"Cannot open COM1 (/dev/ttyUSB0): no such device."};
    // A line break in the message starts a new row even where there is room left.
    QTest::newRow("each line its own rows") << "Cannot open COM1 (/dev/ttyUSB0): no such device.\nSERIAL COMMUNICATION ERROR: No 8250"
        << "Cannot open COM1 (/dev/ttyUSB0): no such device."
        << QStringList{"Cannot open COM1 (/dev/ttyUSB0): no such device.", "SERIAL COMMUNICATION ERROR: No 8250"};
    // The width ends exactly after the colon, so "no" is the first word that does not fit and
    // opens the next row.
    QTest::newRow("broken before the word that does not fit") << "Cannot open COM1 (/dev/ttyUSB0): no such device."
        << "Cannot open COM1 (/dev/ttyUSB0):"
        << QStringList{"Cannot open COM1 (/dev/ttyUSB0):", "no such device."};
    // Qt would break it after each hyphen; here it is a row of its own, wider than asked.
    QTest::newRow("a path wider than the row")
        << "Cannot open COM1 (/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0): no such device."
        << "Cannot open COM1 (/x)"
        << QStringList{"Cannot open COM1", "(/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0):",
                       "no such device."};
    // Tags and entities must come back as typed; left unescaped, <b> would vanish and &amp; would
    // read as a bare ampersand.
    QTest::newRow("markup in a path is text") << "Cannot open COM1 (/tmp/<b>a&amp;b</b>): no such device."
        << "Cannot open COM1 (/tmp/<b>a&amp;b</b>): no such device."
        << QStringList{"Cannot open COM1 (/tmp/<b>a&amp;b</b>): no such device."};
  }
  void RowsBreakAtSpacesOnly() {
    QFETCH(QString, text);
    QFETCH(QString, widest);
    QFETCH(QStringList, rows);
    const QFontMetrics metrics(QApplication::font());
    // The same metrics measure the allowed width and the words, so a text as wide as the limit
    // still fits.
    const QString html = UnbrokenWords(text, metrics, metrics.horizontalAdvance(widest));
    // Row breaks in the HTML become newlines in the plain text, so splitting there gives the rows
    // as displayed.
    QCOMPARE(QTextDocumentFragment::fromHtml(html).toPlainText().split(QLatin1Char('\n')), rows);
  }
};

QTEST_MAIN(UnbrokenWordsTest)
#include "unbroken_words_test.moc"
