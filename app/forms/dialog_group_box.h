// A group box drawn as the dialog templates' units expect: the frame's top edge runs
// through the middle of the title. The styles' own boxes start the frame below the
// title, where it would cut through the first row of controls inside. Boxes that the
// template lays over each other's edge each keep a line of their own, clear of the
// other's.
#pragma once

#include <QGroupBox>

namespace kelvo {

class DialogGroupBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit DialogGroupBox(const QString& title, QWidget* parent = nullptr);

  // Where the title and the frame are drawn, in the box's coordinates.
  QRect TitleRect() const;
  QRect FrameRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kelvo
