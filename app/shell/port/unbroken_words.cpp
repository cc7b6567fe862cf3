/*
 * Turns plain text into one unwrapped HTML paragraph, filling rows word by word and joining them
 * with line breaks.
 */
#include "shell/port/unbroken_words.h"

#include <QStringList>

namespace kelvo {

namespace {

QStringList Rows(const QString& line, const QFontMetrics& metrics, int width) {
  QStringList rows;
  QString row;
  for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString longer = row.isEmpty() ? word : row + QLatin1Char(' ') + word;
    if (row.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
      row = longer;
      continue;
    }
    rows << row;
    row = word;
  }
  // Adds the last row, and an empty one for a blank line, so blank lines survive.
  rows << row;
  return rows;
}

}  // namespace

QString UnbrokenWords(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList rows;
  // Rows are measured as plain text and escaped afterwards, so an ampersand counts at its own
  // width and not its entity's.
  for (const QString& line : text.split(QLatin1Char('\n')))
    for (const QString& row : Rows(line, metrics, width)) rows << row.toHtmlEscaped();
  return QStringLiteral("<p style=\"white-space:nowrap\">") + rows.join(QStringLiteral("<br>")) +
         QStringLiteral("</p>");
}

}  // namespace kelvo
