/*
 * Checks that the desktop integration files agree with the program's own tables. The MIME types
 * are read once into types_ before the tests, which compare their globs with the document types,
 * their comments with the templates and their names with the list in the desktop entry.
 */
#include <QFile>
#include <QMap>
#include <QTest>
#include <QXmlStreamReader>

#include "document_types.h"
#include "modules/module_table.h"

using namespace kelvo;

namespace {

struct MimeType {
  QString comment;
  QStringList globs;
  QString icon;
};

QMap<QString, MimeType> ReadMimeTypes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QMap<QString, MimeType> types;
  // The type whose start tag came last; the comment, glob and icon elements that follow are stored
  // under it.
  QString current;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto name = xml.name();
    if (name == QLatin1String("mime-type")) {
      current = xml.attributes().value("type").toString();
      // The lookup alone inserts an entry, so a type without any child elements is still listed.
      types[current];
    } else if (name == QLatin1String("comment")) {
      types[current].comment = xml.readElementText();
    } else if (name == QLatin1String("glob")) {
      types[current].globs << xml.attributes().value("pattern").toString();
    } else if (name == QLatin1String("icon")) {
      types[current].icon = xml.attributes().value("name").toString();
    }
  }
  // A parse error drops what was read so far; like a file that cannot be opened, it gives an empty
  // map, which initTestCase rejects.
  return xml.hasError() ? QMap<QString, MimeType>{} : types;
}

// The entries of a desktop file's lines "Key=Value".
QMap<QString, QString> ReadDesktopEntry(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QMap<QString, QString> entries;
  for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
    const qsizetype equals = line.indexOf('=');
    // The first '=' splits the line, so a value may hold more of them. "Icon=kelvo500" has it at 4
    // and gives "Icon" and "kelvo500"; group headings without one give -1 and are skipped. A key
    // that comes again replaces the earlier value.
    if (equals > 0) entries[line.left(equals)] = line.mid(equals + 1);
  }
  return entries;
}

}  // namespace

class DesktopFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    types_ = ReadMimeTypes(KELVO_RESOURCES "/kelvo500-mime.xml");
    QVERIFY(!types_.isEmpty());
  }

  void EveryDocumentTypeHasOneMimeTypeByItsExtension() {
    QStringList globs;
    for (const MimeType& type : types_) globs << type.globs;
    QStringList extensions;
    for (const auto& type : qrv500::documents::DocumentTypes())
      extensions << QStringLiteral("*") + QString::fromStdString(std::string(type.identity->extension));
    // The map runs by type name and the table in its own order, so both lists are sorted first.
    // Duplicates are kept, so an extension declared twice fails too.
    std::sort(globs.begin(), globs.end());
    std::sort(extensions.begin(), extensions.end());
    QCOMPARE(globs, extensions);
    for (const MimeType& type : types_) QCOMPARE(type.icon, QStringLiteral("application-x-kelvo500-document"));
  }

  void MimeTypesAreNamedAsTheRegisteredTemplates() {
    for (const DocumentTemplate& row : DocumentTemplates()) {
      const QString glob = QStringLiteral("*") + row.FilterExtension();
      const auto found = std::find_if(types_.begin(), types_.end(),
                                      [&](const MimeType& type) { return type.globs.contains(glob); });
      // Leaves the test before the end iterator could be dereferenced below, and names the glob
      // that has no type.
      QVERIFY2(found != types_.end(), qPrintable(glob));
      QCOMPARE(found->comment, row.FileTypeName());
    }
  }

  void TheDesktopEntryOpensEveryTypeThroughOpen() {
    const auto entry = ReadDesktopEntry(KELVO_RESOURCES "/kelvo500.desktop");
    QCOMPARE(entry.value("Exec"), QStringLiteral("kelvo500 --open %F"));
    QCOMPARE(entry.value("Icon"), QStringLiteral("kelvo500"));
    QStringList listed = entry.value("MimeType").split(';', Qt::SkipEmptyParts);
    QStringList declared = types_.keys();
    // Only this list needs sorting, since QMap gives its keys in ascending order.
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, declared);
  }

 private:
  QMap<QString, MimeType> types_;
};

QTEST_MAIN(DesktopFilesTest)
#include "desktop_files_test.moc"
