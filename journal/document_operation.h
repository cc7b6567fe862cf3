// The journal's entry for an operation on the module that a document addresses.
#pragma once

#include "document/document.h"
#include "journal_record.h"

namespace qrv500::journal {

// The module's address and model, the document's file (absolute) when it has one, and
// command, the user's word for the operation ("Apply"), when there is one.
Operation OperationOn(const char* operation, const documents::Document& document, const std::string& command = {});

}  // namespace qrv500::journal
