/*
 * Turns dialog-template measures into whole pixels: the constructor derives two unit sizes from
 * the font's metrics, and Rect and Size pass each coordinate through X or Y.
 */
#include "forms/dialog_units.h"

#include <QFontMetricsF>

#include <cmath>

namespace kelvo {

namespace {

// Dialogs take the average width over the letters, not the font's own average.
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetricsF metrics(font);
  // If the 52 letters span 364 pixels, the average is 7 and the x unit 1.75, so X(50) is 87.5,
  // rounded to 88.
  x_unit_ = metrics.horizontalAdvance(QString::fromLatin1(kAlphabet)) / 52.0 / 4.0;
  y_unit_ = metrics.height() / 8.0;
}

int DialogUnits::X(int units) const { return static_cast<int>(std::lround(units * x_unit_)); }
int DialogUnits::Y(int units) const { return static_cast<int>(std::lround(units * y_unit_)); }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  return {X(x), Y(y), X(width), Y(height)};
}

QSize DialogUnits::Size(int width, int height) const { return {X(width), Y(height)}; }

}  // namespace kelvo
