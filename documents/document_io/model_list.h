// The model numbers the tool knows, as a user types and reads them.
#pragma once

#include <string>

#include "document_types.h"

namespace qrv500::cli {

// "521, 523, ..., 534", in the order the program registers them.
std::string ModelList();

// Throws ToolError (usage) naming the known models for any other number.
const documents::DocumentType& DocumentTypeOfModel(int model_number);

}  // namespace qrv500::cli
