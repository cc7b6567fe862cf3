/*
 * Finds a document type by its model number and lists the known numbers for the error text.
 */
#include "model_list.h"

#include "tool_error.h"

namespace qrv500::cli {

std::string ModelList() {
  std::string list;
  for (const app::DocumentType& type : app::DocumentTypes())
    list += (list.empty() ? "" : ", ") + std::to_string(type.identity->model_number);
  return list;
}

const app::DocumentType& DocumentTypeOfModel(int model_number) {
  const auto* type = app::FindDocumentType(model_number);
  // An unknown number throws, so callers need no null check.
  if (!type) throw UsageError(std::to_string(model_number) + " is not a model; the models are " + ModelList());
  return *type;
}

}  // namespace qrv500::cli
