// The fields of the four strain gage models' documents.
#pragma once

#include "field_table.h"

namespace qrv500::cli {

extern const FamilyFields kStrainGageFields;

}  // namespace qrv500::cli
