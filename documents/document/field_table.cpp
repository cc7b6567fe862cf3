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

std::vector<FieldCorrection> CorrectFields(const FamilyFieldTable& family, Document& loaded,
                                           const Document& fresh) {
  std::vector<FieldCorrection> corrections;
  for (const FieldEntry& field : family.fields) {
    const bool per_channel = field.scope == FieldScope::kChannel;
    const int slots = per_channel ? family.channels : 1;
    for (int slot = 0; slot < slots; ++slot) {
      const double found = field.get(loaded, slot);
      if (FieldTakes(field, loaded, slot, found)) continue;
      const double used = field.get(fresh, slot);
      corrections.push_back(
          {field.member, per_channel ? std::optional<int>(slot) : std::nullopt, found, used});
      field.set(loaded, slot, used);
    }
  }
  return corrections;
}

}  // namespace qrv500::documents
