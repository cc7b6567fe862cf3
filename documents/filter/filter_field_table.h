// The field table of the eight filter models' documents (see document/field_table.h).
#pragma once

#include "document/field_table.h"

namespace qrv500::documents {

extern const FamilyFieldTable kFilterFieldTable;

}  // namespace qrv500::documents
