#include "shell/panel/column_share.h"

#include <algorithm>
#include <numeric>

namespace kelvo {

QList<int> ShareByContent(const QList<int>& wanted, int available) {
  QList<int> widths(wanted.size(), 0);
  if (wanted.isEmpty() || available <= 0) return widths;
  QList<qsizetype> order(wanted.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return wanted[a] < wanted[b]; });
  // The narrowest first: what each leaves of its share goes to the wider ones after it.
  int left = available;
  for (qsizetype i = 0; i < order.size(); ++i) {
    const int share = left / static_cast<int>(order.size() - i);
    const int width = std::clamp(wanted[order[i]], 0, share);
    widths[order[i]] = width;
    left -= width;
  }
  widths.back() += left;
  return widths;
}

}  // namespace kelvo
