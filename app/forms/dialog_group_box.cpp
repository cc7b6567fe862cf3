#include "forms/dialog_group_box.h"

#include <qdrawutil.h>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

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
  return {metrics.averageCharWidth(), 0, metrics.horizontalAdvance(title()) + 2 * gap,
          metrics.height()};
}

QRect DialogGroupBox::FrameRect() const {
  return rect().adjusted(0, QFontMetrics(font()).height() / 2, 0, 0);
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
