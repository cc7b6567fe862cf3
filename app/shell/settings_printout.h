// The printed page of a document: its file's title over its settings sheet, the same text
// that the command-line tool's show prints, in a fixed-pitch font that fits the page.
#pragma once

#include <QRect>
#include <QStringList>

class QPainter;
class QPrinter;

namespace kelvo {

class DocumentOwner;

// The title line, an empty line, then the sheet.
QStringList PrintoutLines(const DocumentOwner& owner);

// Draws lines inside page, the font scaled so that the widest line and every line fit.
void PaintPrintout(QPainter& painter, const QRect& page, const QStringList& lines);

// One page on printer.
void PrintDocument(const DocumentOwner& owner, QPrinter& printer);

}  // namespace kelvo
