/*
 * Lays items out in rows, left to right, wrapping where the width runs out. One pass, Arrange,
 * does both the measuring for heightForWidth and the placing for setGeometry, so the height a
 * parent layout reserves matches the rows that are then placed. The layout owns the items handed
 * to addItem until takeAt gives them back, and deletes those left when it is destroyed. Empty
 * items, such as hidden widgets, take no room and no gap.
 */
#include "shell/panel/flow_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace kelvo {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int FlowLayout::count() const { return static_cast<int>(items_.size()); }

// An index past either end gives nullptr, QList::value's default for a pointer; Qt's walks over a
// layout end on it.
QLayoutItem* FlowLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
  // One row: the width at which nothing wraps.
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    if (width > 0) width += Gap(Qt::Horizontal);
    width += item->sizeHint().width();
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins margins = contentsMargins();
  return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x();
  int y = area.y();
  int row_height = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    // The hint is first cut to the row's width, then raised to the item's minimum, so the minimum
    // wins where the two conflict and such an item may reach past the area.
    const QSize size = item->sizeHint().boundedTo(QSize(area.width(), item->maximumSize().height()))
                           .expandedTo(item->minimumSize());
    // The first item of a row never wraps, or one wider than the area would leave a bare gap above
    // it. An exact fit stays: two 40 pixel items with a gap of 6 share a row at 86, sizeHint's
    // width, and wrap at 85.
    if (x > area.x() && x + size.width() > area.x() + area.width()) {
      x = area.x();
      y += row_height + Gap(Qt::Vertical);
      row_height = 0;
    }
    if (place) item->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + Gap(Qt::Horizontal);
    row_height = std::max(row_height, size.height());
  }
  const QMargins margins = contentsMargins();
  return y + row_height - rect.y() + margins.bottom();
}

int FlowLayout::Gap(Qt::Orientation orientation) const {
  const QWidget* owner = parentWidget();
  if (owner == nullptr) return 0;
  const int metric = owner->style()->pixelMetric(
      orientation == Qt::Horizontal ? QStyle::PM_LayoutHorizontalSpacing : QStyle::PM_LayoutVerticalSpacing, nullptr, owner);
  // Styles that space by the kind of control say -1 here.
  return metric >= 0 ? metric
                     : std::max(0, owner->style()->layoutSpacing(QSizePolicy::ToolButton, QSizePolicy::ToolButton,
                                                                 orientation, nullptr, owner));
}

}  // namespace kelvo
