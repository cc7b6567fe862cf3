// Widths for columns that share one width by what they hold: a column that needs less
// than an even share keeps all it needs, the others split what is left, so a short
// column is never cut while a long one takes its room. What no column needs goes to
// the last one.
#pragma once

#include <QList>

namespace kelvo {

// wanted: each column's width that shows its contents whole. The widths returned add up
// to available (to 0 when available is not positive).
QList<int> ShareByContent(const QList<int>& wanted, int available);

}  // namespace kelvo
