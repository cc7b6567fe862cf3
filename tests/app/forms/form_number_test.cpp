/*
 * Checks how form fields turn typed text into numbers and numbers back into text. Most cases stand
 * in tables, each read by the test of the same name, and cover text that is only partly a number,
 * out of range or no number at all. The clamping test works on a real QLineEdit, because both the
 * returned value and the text left in the field count. The locale test changes settings of the
 * whole process and puts them back at its end for the tests after it.
 */
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <clocale>

#include "forms/form_number.h"

using namespace kelvo;

class FormNumberTest : public QObject {
  Q_OBJECT

 private slots:
  void ParsesTheLeadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "1000.00" << 1000.0;
    QTest::newRow("blanks and sign") << "  +12.5" << 12.5;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("trailing letters") << "45abc" << 45.0;
    QTest::newRow("comma stops the number") << "12,5" << 12.0;
    QTest::newRow("letters first") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("negative") << "-0.3" << -0.3;
  }
  void ParsesTheLeadingNumber() {
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a tiny relative difference, but an expected 0.0 has to be met
    // exactly.
    QCOMPARE(ParseLeadingDouble(text), value);
  }

  void ParsesIntegersAndSaturates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "255" << 255;
    QTest::newRow("fraction stops") << "12.9" << 12;
    QTest::newRow("letters") << "x1" << 0;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("beyond int") << "99999999999" << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int.
    QTest::newRow("below int") << "-99999999999" << (-2147483647 - 1);
  }
  void ParsesIntegersAndSaturates() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(ParseLeadingInteger(text), value);
  }

  // A desktop in a locale with a decimal comma still reads and writes dots.
  void IgnoresTheDesktopLocale() {
    // setlocale returns null for a locale that is not installed. The fallback C.UTF-8 has a
    // decimal point, so with it only the QLocale default below brings in a comma.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "C.UTF-8"))
      QSKIP("no locale to switch to");
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(ParseLeadingDouble("12.5"), 12.5);
    QCOMPARE(FormatFrequency(1234.5), QString("1234.50"));
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
  }

  // A cut-off field between 0.5 and 50000 Hz: what is sent and what the field shows.
  void ClampsAFrequencyFieldToItsBounds_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // Text within the bounds is not reformatted: "1234.5" stays and does not become "1234.50". A
    // clamped field shows the bound with two decimals.
    QTest::newRow("inside keeps the text as typed") << "1234.5" << 1234.5 << "1234.5";
    QTest::newRow("the lower bound itself") << "0.5" << 0.5 << "0.5";
    QTest::newRow("below") << "0.1" << 0.5 << "0.50";
    QTest::newRow("above") << "60000" << 50000.0 << "50000.00";
    QTest::newRow("negative") << "-3" << 0.5 << "0.50";
    QTest::newRow("no number") << "abc" << 0.5 << "0.50";
    // Every ordered comparison with NaN is false, so bounds checks alone could let it through; it
    // must end at the lower bound.
    QTest::newRow("not a number") << "nan" << 0.5 << "0.50";
    QTest::newRow("infinite") << "inf" << 50000.0 << "50000.00";
  }
  void ClampsAFrequencyFieldToItsBounds() {
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QLineEdit field(typed);
    QCOMPARE(ClampFrequencyField(field, 0.5, 50000.0), value);
    QCOMPARE(field.text(), shown);
  }

  void FormatsAsPrintfDoes() {
    QCOMPARE(FormatFrequency(0.5), QString("0.50"));
    QCOMPARE(FormatFrequency(100000.0), QString("100000.00"));
    // 0.125 is exact in binary and lies midway between 0.12 and 0.13; the tie goes to the even
    // digit, where rounding half up would give 0.13.
    QCOMPARE(FormatFrequency(0.125), QString("0.12"));
    QCOMPARE(FormatInteger(-7), QString("-7"));
  }
};

QTEST_MAIN(FormNumberTest)
#include "form_number_test.moc"
