// Items side by side in their order, wrapping onto a new row where the width runs out,
// so that a narrow panel needs only its widest item's width instead of a whole row's.
#pragma once

#include <QLayout>
#include <QList>

namespace kelvo {

class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;

  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Places the items in rect (only measures when place is false); returns the height used.
  int Arrange(const QRect& rect, bool place) const;
  int Gap(Qt::Orientation orientation) const;

  QList<QLayoutItem*> items_;
};

}  // namespace kelvo
