#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <array>

#include "shell/window/application_identity.h"
#include "shell/window/sized_icon_files.h"

using namespace kelvo;

namespace {

constexpr std::array kSizes{16, 24, 32, 48};
const QString kBase = QStringLiteral(":/icons/toolbar/file_new");

// The icon of the same files, each read as it is added.
QIcon ReadFiles() {
  QIcon icon;
  for (const int size : kSizes) icon.addFile(QStringLiteral("%1-%2.png").arg(kBase).arg(size), QSize(size, size));
  return icon;
}

}  // namespace

// The tool bar's icons, drawn from their files only when drawn, must draw what the files
// hold, at the size asked, in every mode.
class SizedIconFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetApplicationIdentity(); }

  void DrawsTheFilesAsTheFilesIconDoes() {
    const QIcon icon = IconOfSizedFiles(kBase, kSizes);
    const QIcon files = ReadFiles();
    for (const int size : {16, 20, 24, 32, 48, 64}) {
      for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
        const QImage drawn = icon.pixmap(QSize(size, size), mode).toImage();
        QVERIFY(!drawn.isNull());
        QCOMPARE(drawn, files.pixmap(QSize(size, size), mode).toImage());
      }
    }
    // Each size its own file, not one file scaled.
    QVERIFY(icon.pixmap(QSize(16, 16)).toImage() !=
            icon.pixmap(QSize(48, 48)).toImage().scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }

  void SizesAnswerAsTheFilesWithoutDrawing() {
    const QIcon icon = IconOfSizedFiles(kBase, kSizes);
    QCOMPARE(icon.availableSizes().size(), static_cast<qsizetype>(kSizes.size()));
    const QIcon files = ReadFiles();
    for (const int size : {8, 16, 20, 24, 40, 48, 100})
      QCOMPARE(icon.actualSize(QSize(size, size)), files.actualSize(QSize(size, size)));
    QVERIFY(!icon.isNull());
  }

  void ADisabledButtonGetsTheGreyedFile() {
    const QIcon icon = IconOfSizedFiles(kBase, kSizes);
    const QImage normal = icon.pixmap(QSize(24, 24)).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    QCOMPARE(disabled.size(), QSize(24, 24));
    QVERIFY(disabled != normal);
    // A copy (as QAction and QToolButton keep) draws the same.
    const QIcon copy = icon;
    QCOMPARE(copy.pixmap(QSize(24, 24)).toImage(), normal);
  }

  // A draw reads the one file it takes: a file changed after a draw at another size is
  // drawn as it is now, and the file drawn is not read again.
  void ADrawReadsOnlyTheFileOfItsSize() {
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString base = folder.filePath(QStringLiteral("icon"));
    const auto write = [&base](int size, QColor colour) {
      QImage image(size, size, QImage::Format_ARGB32);
      image.fill(colour);
      return image.save(QStringLiteral("%1-%2.png").arg(base).arg(size));
    };
    for (const int size : kSizes) QVERIFY(write(size, Qt::red));
    const QIcon icon = IconOfSizedFiles(base, kSizes);
    QCOMPARE(icon.pixmap(QSize(16, 16)).toImage().pixelColor(0, 0), QColor(Qt::red));
    QVERIFY(write(16, Qt::green));
    QVERIFY(write(48, Qt::blue));
    QCOMPARE(icon.pixmap(QSize(48, 48)).toImage().pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(icon.pixmap(QSize(16, 16)).toImage().pixelColor(0, 0), QColor(Qt::red));
  }
};

QTEST_MAIN(SizedIconFilesTest)
#include "sized_icon_files_test.moc"
