#include "shell/printing/settings_printout.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

#include "document/settings_sheet.h"
#include "docview/document_owner.h"
#include "docview/document_template.h"

namespace kelvo {

namespace {

// The font's size on paper at the most: larger than this reads as a poster.
constexpr double kLargestPointSize = 11.0;
constexpr double kBandPointSize = 9.0;

QString Tr(const char* text) { return QCoreApplication::translate("kelvo::Printout", text); }

// Draws lines from the top of area down, shrunk where they would not fit it.
void PaintScaledLines(QPainter& painter, const QRectF& area, const QStringList& lines, const QFont& font) {
  painter.setFont(font);
  const QFontMetricsF metrics(font, painter.device());
  double widest = 1.0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  const double tallest = std::max(1.0, metrics.lineSpacing() * lines.size());
  // A scaled painter shrinks the text exactly; a smaller point size would not.
  const double scale = std::min({1.0, area.width() / widest, area.height() / tallest});
  painter.save();
  painter.translate(area.topLeft());
  painter.scale(scale, scale);
  double y = metrics.ascent();
  for (const QString& line : lines) {
    painter.drawText(QPointF(0, y), line);
    y += metrics.lineSpacing();
  }
  painter.restore();
}

double LineHeight(const QFont& font, QPaintDevice* device) { return QFontMetricsF(font, device).lineSpacing(); }

}  // namespace

Printout MakePrintout(const DocumentOwner& owner, const QDateTime& printed_at) {
  Printout printout;
  const QString path = owner.PathName();
  printout.header << owner.Template().FileNewName()
                  << (path.isEmpty() ? Tr("File: %1 (not saved)").arg(owner.Title())
                                     : Tr("File: %1").arg(QFileInfo(path).absoluteFilePath()))
                  << Tr("Printed: %1").arg(QLocale().toString(printed_at, QLocale::LongFormat));
  for (const std::string& line : qrv500::documents::SettingsSheetLines(owner.Document()))
    printout.sheet << QString::fromStdString(line);
  printout.footer = Tr("Kelvora QRV-500 - Page 1 of 1");
  return printout;
}

void PaintPrintout(QPainter& painter, const QRect& page, const Printout& printout) {
  QFont band = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  band.setPointSizeF(kBandPointSize);
  QFont sheet = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  sheet.setPointSizeF(kLargestPointSize);
  const double line = LineHeight(band, painter.device());
  const double header_height = line * printout.header.size();
  // QRect's right and bottom are its last pixels; QRectF's lie beyond them.
  const QRectF area(page.left(), page.top(), page.width() - 1, page.height() - 1);

  PaintScaledLines(painter, QRectF(area.left(), area.top(), area.width(), header_height), printout.header,
                   band);
  const double rule_top = area.top() + header_height + line / 2;
  const double rule_bottom = area.bottom() - line * 1.5;
  painter.drawLine(QPointF(area.left(), rule_top), QPointF(area.right(), rule_top));
  painter.drawLine(QPointF(area.left(), rule_bottom), QPointF(area.right(), rule_bottom));
  PaintScaledLines(painter, QRectF(area.left(), area.bottom() - line, area.width(), line),
                   {printout.footer}, band);
  const QRectF body(area.left(), rule_top + line / 2, area.width(),
                    std::max(1.0, rule_bottom - rule_top - line));
  PaintScaledLines(painter, body, printout.sheet, sheet);
}

void PrintDocument(const DocumentOwner& owner, QPrinter& printer) {
  // The printer's own layout, with margins wide enough that no printer cuts the header
  // or the footer; a user's wider ones stay.
  constexpr qreal kLeastMarginMm = 15;
  const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
  printer.setPageMargins(QMarginsF(std::max(margins.left(), kLeastMarginMm), std::max(margins.top(), kLeastMarginMm),
                                   std::max(margins.right(), kLeastMarginMm),
                                   std::max(margins.bottom(), kLeastMarginMm)),
                         QPageLayout::Millimeter);
  QPainter painter(&printer);
  // The painter's origin is the printable area's corner.
  const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
  PaintPrintout(painter, page, MakePrintout(owner, QDateTime::currentDateTime()));
}

}  // namespace kelvo
