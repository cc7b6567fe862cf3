// The fields of the eight filter models' documents.
#pragma once

#include "field_table.h"

namespace qrv500::cli {

extern const FamilyFields kFilterFields;

}  // namespace qrv500::cli
