// The range that a form's help gives a field shown as a number, from the same limits
// that the loads, the imports and the forms hold it to.
#pragma once

#include <string>

#include "document/field_table.h"

namespace qrv500::documents {

// "Range: 0 to 255." for a number, the cut-off ranges the form lets through on the
// channel ("Range: 1.00 to 100000.00 Hz (Elliptic), 0.50 to 50000.00 Hz (Linear
// Phase)."); empty for a field shown as words, whose entries the form itself lists.
std::string FieldRange(const FieldEntry& field, const Document& document, int channel);

}  // namespace qrv500::documents
