// The one line of text along the bottom of a module form that reports each operation.
#pragma once

#include <QLabel>

namespace kelvo {

class StatusLine : public QLabel {
  Q_OBJECT

 public:
  explicit StatusLine(QWidget* parent = nullptr);

  // Shows text and scrolls it into view: a form larger than its window must not report
  // an operation where the user cannot see it. A text longer than the line shows its
  // ends with an ellipsis in the middle; text(), the tooltip and the accessible name
  // keep it whole.
  void Show(const QString& text);
  // The text as drawn: text(), or its ends around an ellipsis when it does not fit.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The text at a position of the status table (0 to 94) that is shown by position, not
// as a returned code: the automatic zero's progress texts.
QString StatusPositionText(int position);

}  // namespace kelvo
