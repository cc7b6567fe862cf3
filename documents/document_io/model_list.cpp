/*
 * Lists the registered models for a user and looks a typed number up among the same document
 * types, so a refusal names exactly the numbers that would be accepted.
 */
#include "document_io/model_list.h"

#include "document_io/tool_error.h"

namespace qrv500::cli {

std::string ModelList() {
  std::string list;
  for (const documents::DocumentType& type : documents::DocumentTypes())
    list += (list.empty() ? "" : ", ") + std::to_string(type.identity->model_number);
  return list;
}

const documents::DocumentType& DocumentTypeOfModel(int model_number) {
  const auto* type = documents::FindDocumentType(model_number);
  if (!type) throw UsageError(std::to_string(model_number) + " is not a model; the models are " + ModelList());
  return *type;
}

}  // namespace qrv500::cli
