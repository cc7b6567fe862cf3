/*
 * Picks the field table by a document's dynamic type and builds the path that names one value.
 */
#include "field_table.h"

#include "filter/filter_document.h"
#include "filter_fields.h"
#include "strain_gage_fields.h"

namespace qrv500::cli {

const FamilyFields& FieldsOf(const documents::Document& document) {
  // Whatever is not a FilterDocument gets the strain gage table.
  if (dynamic_cast<const documents::FilterDocument*>(&document)) return kFilterFields;
  return kStrainGageFields;
}

std::string FieldPath(const FieldEntry& field, int channel) {
  if (field.scope == FieldScope::kModule) return std::string(field.key);
  return "channels[" + std::to_string(channel) + "]." + std::string(field.key);
}

}  // namespace qrv500::cli
