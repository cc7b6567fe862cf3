#include "document/field_correction.h"

#include <charconv>

namespace qrv500::documents {

namespace {

// Shortest text that reads back as the same double; whole numbers without a point.
std::string NumberText(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

}  // namespace

std::string DescribeCorrection(const FieldCorrection& correction) {
  std::string text(correction.field);
  if (correction.channel) text += "[" + std::to_string(*correction.channel) + "]";
  return text + ": " + NumberText(correction.found) + " replaced by " + NumberText(correction.used);
}

}  // namespace qrv500::documents
