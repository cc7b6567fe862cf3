// The journal's entry for an operation on the module that a document addresses.
#pragma once

#include <vector>

#include "document/document.h"
#include "document/module_comparison.h"
#include "journal_record.h"

namespace qrv500::journal {

// The module's address and model, the document's file (absolute) when it has one, and
// command, the user's word for the operation ("Apply"), when there is one.
Operation OperationOn(const char* operation, const documents::Document& document, const std::string& command = {});

// A verify's differing fields as records and the tool's --json give them: {field, file, module}.
Json DifferencesJson(const std::vector<documents::FieldDifference>& differences);

}  // namespace qrv500::journal
