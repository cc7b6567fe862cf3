// File names as bytes: every name comes back as the same bytes, UTF-8 or not, and a
// name in UTF-8 reads as its characters.
#include <QTest>

#include "docview/path_bytes.h"

using namespace kelvo;

class PathBytesTest : public QObject {
  Q_OBJECT

 private slots:
  void ANameKeepsItsBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");  // what it reads as; empty: not checked
    QTest::newRow("ASCII") << QByteArray("/data/rig.521") << QStringLiteral("/data/rig.521");
    // The literal is split before "fstand" because a hex escape takes every hex digit that follows
    // it, so an unsplit \xbcf would be read as one number too large for a char.
    QTest::newRow("UTF-8") << QByteArray("/data/Pr\xc3\xbc" "fstand.521") << QStringLiteral("/data/Prüfstand.521");
    QTest::newRow("beyond the first plane") << QByteArray("/\xf0\x9f\x94\xa7.521") << QStringLiteral("/\U0001F527.521");
    QTest::newRow("Latin-1") << QByteArray("/data/Pr\xfc" "fstand.521") << QString();
    QTest::newRow("a sequence cut short") << QByteArray("/a\xc3") << QString();
    // 0xc0 0xaf would decode to "/" under a lax decoder, which would bring back one byte where two
    // went in.
    QTest::newRow("an over-long slash") << QByteArray("/\xc0\xaf.521") << QString();
    // These three bytes work out as U+DCFF, a lone low surrogate, which valid UTF-8 may not
    // contain.
    QTest::newRow("an encoded surrogate") << QByteArray("/\xed\xb3\xbf.521") << QString();
    QTest::newRow("every high byte") << [] {
      QByteArray all("/");
      // The counter is an int so that it can pass 0xff and end the loop; the name becomes a slash
      // and 128 high bytes.
      for (int byte = 0x80; byte <= 0xff; ++byte) all += static_cast<char>(byte);
      return all;
    }() << QString();
  }
  void ANameKeepsItsBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString path = PathFromBytes(bytes);
    // The round trip is checked for every row, the text only where the bytes are valid UTF-8.
    QCOMPARE(PathBytes(path), bytes);
    if (!text.isEmpty()) QCOMPARE(path, text);
    QVERIFY(path.startsWith('/'));
  }

  void TheCommandLineKeepsItsBytes() {
    const char* argv[] = {"kelvo500", "--open", "/data/r\xff.521"};
    const QStringList arguments = ArgumentsOf(3, argv);
    QCOMPARE(arguments.size(), 3);
    QCOMPARE(arguments[1], QStringLiteral("--open"));
    QCOMPARE(PathBytes(arguments[2]), QByteArray("/data/r\xff.521"));
  }
};

QTEST_MAIN(PathBytesTest)
#include "path_bytes_test.moc"
