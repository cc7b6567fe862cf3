/*
 * Names a field's value for files, forms and column heads, and corrects a loaded document by its
 * field table. CorrectFields asks CorrectionOf about each slot and writes a replacement back
 * before it goes on, so the order of the table decides which corrected values a later field is
 * judged by.
 */
#include "document/field_table.h"

#include <optional>

namespace qrv500::documents {

bool FieldTakes(const FieldEntry& field, const Document& document, int channel, double value) {
  return KindTakes(field.kind, document, channel, value);
}

std::string FieldPath(const FieldEntry& field, int channel) {
  if (field.scope == FieldScope::kModule) return std::string(field.key);
  return "channels[" + std::to_string(channel) + "]." + std::string(field.key);
}

std::string FormName(const FieldEntry& field, int channel) {
  if (field.scope == FieldScope::kModule) return std::string(field.label);
  if (field.naming == ChannelNaming::kNumberedLabel)
    return std::string(field.label) + " " + std::to_string(channel);
  return "Channel " + std::to_string(channel) + " " + std::string(field.label);
}

std::string Heading(const FieldEntry& field) {
  // A kind without a unit gives an empty text, and the label then stands without brackets.
  const std::string_view unit = UnitOf(field.kind);
  if (unit.empty()) return std::string(field.label);
  return std::string(field.label) + " (" + std::string(unit) + ")";
}

// Field by field, so that a channel's cut-off is judged by its corrected filter type
// and clock source.
std::vector<FieldCorrection> CorrectFields(const FamilyFieldTable& family, Document& loaded,
                                           const Document& fresh) {
  std::vector<FieldCorrection> corrections;
  for (const FieldEntry& field : family.fields) {
    const int slots = field.scope == FieldScope::kChannel ? family.channels : 1;
    for (int slot = 0; slot < slots; ++slot) {
      auto correction = CorrectionOf(field, loaded, slot, fresh);
      if (!correction) continue;
      // used is a double that set casts to the member's type, so it must already lie within the
      // field's limits.
      field.set(loaded, slot, correction->used);
      corrections.push_back(std::move(*correction));
    }
  }
  return corrections;
}

}  // namespace qrv500::documents
