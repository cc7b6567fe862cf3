#include "shell/settings_printout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

#include "docview/document_owner.h"
#include "document/settings_sheet.h"

namespace kelvo {

namespace {

// The font's size on paper at the most: larger than this reads as a poster.
constexpr double kLargestPointSize = 11.0;

}  // namespace

QStringList PrintoutLines(const DocumentOwner& owner) {
  QStringList lines{owner.Title(), QString()};
  for (const std::string& line : qrv500::documents::SettingsSheetLines(owner.Document()))
    lines << QString::fromStdString(line);
  return lines;
}

void PaintPrintout(QPainter& painter, const QRect& page, const QStringList& lines) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(kLargestPointSize);
  painter.setFont(font);
  const QFontMetricsF metrics(font, painter.device());
  double widest = 1.0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  const double tallest = std::max(1.0, metrics.lineSpacing() * lines.size());
  // A scaled painter shrinks the text exactly; a smaller point size would not.
  const double scale = std::min({1.0, page.width() / widest, page.height() / tallest});
  painter.save();
  painter.translate(page.topLeft());
  painter.scale(scale, scale);
  double y = metrics.ascent();
  for (const QString& line : lines) {
    painter.drawText(QPointF(0, y), line);
    y += metrics.lineSpacing();
  }
  painter.restore();
}

void PrintDocument(const DocumentOwner& owner, QPrinter& printer) {
  QPainter painter(&printer);
  // The painter's origin is the printable area's corner.
  const QRect page(QPoint(0, 0),
                   printer.pageLayout().paintRectPixels(printer.resolution()).size());
  PaintPrintout(painter, page, PrintoutLines(owner));
}

}  // namespace kelvo
