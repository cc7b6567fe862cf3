// Dialog units of a form's font, as dialog templates measure their controls: an x unit is
// a quarter of the font's average character width, a y unit an eighth of its height, so
// a form placed in them keeps its proportions at any font size.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace kelvo {

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);

  int X(int units) const;
  int Y(int units) const;
  // A control's rectangle: x, y, width and height in dialog units.
  QRect Rect(int x, int y, int width, int height) const;
  QSize Size(int width, int height) const;

 private:
  double x_unit_;
  double y_unit_;
};

}  // namespace kelvo
