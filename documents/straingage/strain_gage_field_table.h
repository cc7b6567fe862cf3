// The field table of the four strain gage models' documents (see document/field_table.h).
#pragma once

#include "document/field_table.h"

namespace qrv500::documents {

extern const FamilyFieldTable kStrainGageFieldTable;

}  // namespace qrv500::documents
