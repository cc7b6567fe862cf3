/*
 * Checks the printed settings sheet from its text to the finished page. MakePrintout turns a
 * document and a time into header, sheet lines and footer, which are compared as strings;
 * PaintPrintout draws them into a rectangle of an image, which is searched for ink; PrintDocument
 * prints to a PDF, whose pages and margins are examined. The last two tests trigger the window's
 * own print commands while a ModalScript answers the dialogs.
 */
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

#include "docview/document_manager.h"
#include "modules/module_table.h"
#include "document/settings_sheet.h"
#include "modal_script.h"
#include "shell/printing/settings_printout.h"
#include "shell_fixture.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Whether any pixel inside / outside area is not white.
bool InkInside(const QImage& image, const QRect& area, bool inside) {
  // The comparison picks the side: with inside true only pixels in area count, with false only
  // those around it. Even a faint grey from antialiasing is ink.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (area.contains(x, y) == inside && image.pixel(x, y) != qRgb(255, 255, 255)) return true;
  return false;
}

}  // namespace

class SettingsPrintoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseTemporarySettings(); }

  void ThePageShowsTheModelFileAndDateOverTheSettingsSheet() {
    ShellFixture shell;
    const QDateTime printed_at(QDate(2026, 12, 18), QTime(14, 5));
    for (const DocumentTemplate& row : DocumentTemplates()) {
      DocumentOwner* document = shell.Window().Documents().NewDocument(row);
      QStringList sheet;
      for (const std::string& line : qrv500::documents::SettingsSheetLines(document->Document()))
        sheet << QString::fromStdString(line);
      const Printout printout = MakePrintout(*document, printed_at);
      QCOMPARE(printout.sheet, sheet);
      // QCOMPARE leaves the test function on a mismatch, so the indexes 0 to 2 below stay in
      // range.
      QCOMPARE(printout.header.size(), 3);
      QCOMPARE(printout.header[0], row.FileNewName());
      QVERIFY2(printout.header[1].contains(document->Title() + " (not saved)"), qPrintable(printout.header[1]));
      QVERIFY(printout.header[2].contains(QLocale().toString(printed_at, QLocale::LongFormat)));
      QVERIFY(printout.footer.contains("Page 1 of 1"));
    }
  }

  void ASavedDocumentsHeaderNamesItsFile() {
    ShellFixture shell;
    const QString path = shell.WriteDocument(QStringLiteral("bench.531"), 531, 0, 2);
    DocumentOwner* document = shell.Window().Documents().OpenDocument(path);
    QVERIFY(document);
    QCOMPARE(MakePrintout(*document, QDateTime::currentDateTime()).header[1], "File: " + path);
  }

  void TextIsDrawnAndStaysInsideThePage_data() {
    QTest::addColumn<QSize>("page");
    // The area starts at (20, 30) in a 1000 by 1200 image, so even this largest page ends at x 869
    // and y 1129, with white on all four sides where stray ink would show.
    QTest::newRow("letter sized") << QSize(850, 1100);
    QTest::newRow("narrow") << QSize(200, 1100);
    QTest::newRow("short") << QSize(850, 120);
  }
  void TextIsDrawnAndStaysInsideThePage() {
    QFETCH(QSize, page);
    ShellFixture shell;
    DocumentOwner* document = shell.Window().Documents().NewDocument(*FindTemplate(521));
    QImage image(1000, 1200, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRect area(QPoint(20, 30), page);
    {
      // The block destroys the painter, and so ends its drawing, before the image is read.
      QPainter painter(&image);
      PaintPrintout(painter, area, MakePrintout(*document, QDateTime::currentDateTime()));
    }
    QVERIFY(InkInside(image, area, true));
    QVERIFY(!InkInside(image, area, false));
    // The header and the footer each have their band of the page.
    QVERIFY(InkInside(image, QRect(area.topLeft(), QSize(area.width(), area.height() / 8)), true));
    // bottom() is the last row inside, top + height - 1. For the page 120 high it is 149 and a
    // band is 15 rows, so this searches rows 134 to 148 and the check above rows 30 to 44.
    QVERIFY(InkInside(image, QRect(area.left(), area.bottom() - area.height() / 8, area.width(),
                                   area.height() / 8), true));
  }

  void PrintingGivesOnePage() {
    ShellFixture shell;
    DocumentOwner* document = shell.Window().Documents().NewDocument(*FindTemplate(521));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(shell.FilePath("sheet.pdf"));
    PrintDocument(*document, printer);
    const QByteArray pdf = ShellFixture::FileBytes(shell.FilePath("sheet.pdf"));
    QVERIFY(pdf.startsWith("%PDF"));
    // A page object in a PDF has the type /Page, the node that groups pages /Pages; the lookahead
    // keeps the latter out of the count.
    const auto pages = QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))
                           .globalMatch(QString::fromLatin1(pdf));
    int count = 0;
    for (auto it = pages; it.hasNext(); it.next()) ++count;
    QCOMPARE(count, 1);
  }

  // Narrow margins, the printer's or the user's, grow to 15 mm; wider ones stay.
  void PrintedMarginsAreAtLeast15Millimetres() {
    ShellFixture shell;
    DocumentOwner* document = shell.Window().Documents().NewDocument(*FindTemplate(521));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(shell.FilePath("sheet.pdf"));
    // The order is left, top, right, bottom. PrintDocument adjusts the layout of the printer it is
    // given, so the result is read back from the same object.
    printer.setPageMargins(QMarginsF(3.5, 20, 0, 10), QPageLayout::Millimeter);
    PrintDocument(*document, printer);
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    QCOMPARE(margins.left(), 15.0);
    QCOMPARE(margins.top(), 20.0);
    QCOMPARE(margins.right(), 15.0);
    QCOMPARE(margins.bottom(), 15.0);
  }

  void PrintSetupAndPrintUseOnePrinter() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    window.Documents().NewDocument(*FindTemplate(521));
    const QString pdf = shell.FilePath("printed.pdf");
    window.Printer().setOutputFormat(QPrinter::PdfFormat);
    window.Printer().setOutputFileName(pdf);
    // Print Setup works on the printer that Print then uses.
    ModalScript script({[](QDialog& dialog) { dialog.reject(); },
                        [](QDialog& dialog) { dialog.accept(); }});
    // The script's answers go by order: Print Setup is rejected, then Print accepted. The PDF
    // output set above has to survive the cancelled setup for the file to appear.
    window.Action(Command::kFilePrintSetup).trigger();
    window.Action(Command::kFilePrint).trigger();
    QCOMPARE(script.Transcript().size(), 2);
    QVERIFY(ShellFixture::FileBytes(pdf).startsWith("%PDF"));
  }

  void PreviewShowsOnePageWithTheFormsValues() {
    ShellFixture shell;
    MainWindow& window = shell.Window();
    DocumentOwner* document = window.Documents().NewDocument(*FindTemplate(521));
    // Typed, as the user edits the form.
    shell.ActiveForm()->Address().selectAll();
    // With the old address selected, the 6 replaces it instead of joining it. The document must
    // hold the 6 once the preview has closed, though no step here leaves the field explicitly.
    QTest::keyClicks(&shell.ActiveForm()->Address(), "6");
    int pages = -1;
    ModalScript script({[&pages](QDialog& dialog) {
      pages = dialog.findChild<QPrintPreviewWidget*>()->pageCount();
      dialog.reject();
    }});
    window.Action(Command::kFilePrintPreview).trigger();
    QCOMPARE(pages, 1);
    QCOMPARE(document->Document().ChassisAddress(), 6);
  }
};

QTEST_MAIN(SettingsPrintoutTest)
#include "settings_printout_test.moc"
