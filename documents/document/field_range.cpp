/*
 * Builds the "Range: ..." sentence of a field's help: nothing for a kind shown as words, the
 * family's form ranges for a cut-off, and the two worded limits for the rest.
 */
#include "document/field_range.h"

#include <cstdio>

#include "document/document.h"

namespace qrv500::documents {
namespace {

std::string Hz(const CutoffRange& range) {
  char text[96];
  std::snprintf(text, sizeof text, "%.2f to %.2f Hz", range.min_hz, range.max_hz);
  return text;
}

std::string CutoffRanges(const FamilyFieldTable& family, const Document& document, int channel) {
  std::string text;
  for (const NamedCutoffRange& named : family.form_cutoff_ranges(document, channel)) {
    if (!text.empty()) text += ", ";
    text += Hz(named.range);
    if (!named.condition.empty()) text += " (" + std::string(named.condition) + ")";
  }
  return text;
}

}  // namespace

std::string FieldRange(const FieldEntry& field, const Document& document, int channel) {
  if (HasWords(field.kind)) return {};
  // Taken before LimitsOf, since a cut-off can have several ranges, each with its condition, which
  // one min and max cannot express.
  if (field.kind == SettingKind::kCutoff)
    return "Range: " + CutoffRanges(document.FieldTable(), document, channel) + ".";
  const Limits limits = LimitsOf(field.kind, document, channel);
  return "Range: " + WordOf(field.kind, document, channel, limits.min) + " to " +
         WordOf(field.kind, document, channel, limits.max) + ".";
}

}  // namespace qrv500::documents
