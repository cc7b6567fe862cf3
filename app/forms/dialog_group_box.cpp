#include "forms/dialog_group_box.h"

#include <qdrawutil.h>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace kelvo {

namespace {

// The gap the frame line leaves on each side of the title, in average character widths.
constexpr double kTitleGap = 0.5;

}  // namespace

DialogGroupBox::DialogGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

QRect DialogGroupBox::TitleRect() const {
  if (title().isEmpty()) return {};
  const QFontMetrics metrics(font());
  const int gap = static_cast<int>(metrics.averageCharWidth() * kTitleGap);
  const QRect frame = FrameRect();
  const int width = metrics.horizontalAdvance(title()) + 2 * gap;
  // A title too long for its indent keeps inside its own frame: a box beside it draws its
  // own line there.
  const int left = std::max(frame.left(), std::min(frame.left() + metrics.averageCharWidth(),
                                                   frame.right() - width));
  return {left, 0, width, metrics.height()};
}

QRect DialogGroupBox::FrameRect() const {
  QRect frame = rect().adjusted(0, QFontMetrics(font()).height() / 2, 0, 0);
  if (!parentWidget()) return frame;
  // Half an x unit of room beyond the shared strip, so two lines stay two.
  const int room = std::max(1, QFontMetrics(font()).averageCharWidth() / 8);
  for (const auto* other : parentWidget()->findChildren<DialogGroupBox*>(Qt::FindDirectChildrenOnly)) {
    const QRect shared = geometry() & other->geometry();
    if (other == this || shared.isEmpty() || shared.width() > shared.height()) continue;
    if (other->x() > x())
      frame.setRight(std::min(frame.right(), shared.left() - x() - 1 - room));
    else
      frame.setLeft(std::max(frame.left(), shared.right() - x() + 1 + room));
  }
  return frame;
}

void DialogGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // An etched line, as the unlabelled frames beside it; the styles' group box frames
  // place themselves below the title whatever rectangle they are given.
  qDrawShadeRect(&painter, FrameRect(), palette(), true, 1, 0);

  const QRect title = TitleRect();
  if (title.isEmpty()) return;
  painter.fillRect(title, palette().brush(backgroundRole()));
  style()->drawItemText(&painter, title, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                        isEnabled(), this->title(), foregroundRole());
}

}  // namespace kelvo
