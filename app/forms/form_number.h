// Numbers in form fields as the module forms write and read them, with a dot whatever
// the desktop's locale.
#pragma once

#include <QString>

class QLineEdit;

namespace kelvo {

// "%.2f": 1000.00
QString FormatFrequency(double hz);
// "%d"
QString FormatInteger(int value);
// The decimal number at the start of text, with strtod's rules (leading blanks, sign,
// exponent); 0 when the text does not start with one.
double ParseLeadingDouble(const QString& text);
// The same with strtol's rules, base 10; saturates at the int range.
int ParseLeadingInteger(const QString& text);

// The cut-off in field held between min_hz and max_hz: a value outside them, a NaN or
// no number at all is replaced by the nearer bound, in the field too. Returns the value.
double ClampFrequencyField(QLineEdit& field, double min_hz, double max_hz);

}  // namespace kelvo
