#include "forms/form_number.h"

#include <array>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

#include <QLineEdit>

#include "document/clamp_rules.h"

namespace kelvo {

namespace {

// The program runs in the desktop's locale; the forms' numbers always use the C one.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

// printf's rounding (0.125 gives "0.12"), which QString::number does not keep.
QString FormatFrequency(double hz) {
  std::array<char, 64> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), hz,
                                 std::chars_format::fixed, 2).ptr;
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(end - text.data()));
}

QString FormatInteger(int value) { return QString::number(value); }

double ParseLeadingDouble(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return strtod_l(bytes.constData(), nullptr, CLocale());
}

int ParseLeadingInteger(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  const long value = strtol_l(bytes.constData(), nullptr, 10, CLocale());
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double ClampFrequencyField(QLineEdit& field, double min_hz, double max_hz) {
  const double hz = ParseLeadingDouble(field.text());
  const double held = qrv500::documents::ClampCutoff(hz, {min_hz, max_hz});
  // A NaN differs from everything, the minimum it was raised to as well.
  if (held != hz) field.setText(FormatFrequency(held));
  return held;
}

}  // namespace kelvo
