// The printed page of a document, a settings sheet a technician files with the test
// record: a header naming the model, the file and the date, the same text that the
// command-line tool's show prints in a fixed-pitch font that fits the page, and a footer.
#pragma once

#include <QDateTime>
#include <QRect>
#include <QStringList>

class QPainter;
class QPrinter;

namespace kelvo {

class DocumentOwner;

struct Printout {
  QStringList header;  // model; file; printed at
  QStringList sheet;
  QString footer;
};

Printout MakePrintout(const DocumentOwner& owner, const QDateTime& printed_at);

// Draws the header at the top of page, the footer at its bottom and the sheet between,
// its font scaled so that the widest line and every line fit.
void PaintPrintout(QPainter& painter, const QRect& page, const Printout& printout);

// One page on printer, dated now.
void PrintDocument(const DocumentOwner& owner, QPrinter& printer);

}  // namespace kelvo
