#include "forms/status_line.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "status_messages.h"

namespace kelvo {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // The form is disabled while its operation runs; its progress must stay readable.
  QPalette readable = palette();
  readable.setColor(QPalette::Disabled, QPalette::WindowText,
                    readable.color(QPalette::Active, QPalette::WindowText));
  setPalette(readable);
}

void StatusLine::Show(const QString& text) {
  setText(text);
  setToolTip(text);
  for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(ancestor)) {
      // Only down to it: the row labels on the left matter more than the line's ends.
      const int middle = mapTo(area->widget(), QPoint(0, height() / 2)).y();
      area->ensureVisible(area->horizontalScrollBar()->value(), middle, 0, height() / 2);
      return;
    }
  }
}

QString StatusLine::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width() - 2 * margin());
}

void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                        foregroundRole());
}

QString StatusPositionText(int position) {
  return QString::fromLatin1(qrv500::documents::StatusMessages.at(position));
}

}  // namespace kelvo
