// The program's table of models, one row per model in File New's order (521, 523 to
// 529, 531 to 534): the strings of its document template and the factory of its form,
// the size of its dialog template and the command ids of its "&Same" menu.
#pragma once

#include <QString>

#include <optional>
#include <span>

#include "docview/document_template.h"

namespace kelvo {

struct SameCommandIds {
  int gain;
  std::optional<int> filter_type;   // only the 521 chooses filter types
  std::optional<int> clock_source;  // the filter models
};

struct ModuleRow {
  DocumentTemplate document_template;
  int width_units;
  int height_units;
  SameCommandIds same;
};

// nullptr for a model that is not in the table.
const ModuleRow* FindModuleRow(int model_number);

// The table's document templates, in its order: what main() hands to the documents.
std::span<const DocumentTemplate> DocumentTemplates();
const DocumentTemplate* FindTemplate(int model_number);
const DocumentTemplate* FindTemplateForPath(const QString& path);

}  // namespace kelvo
