// A value from a file that the drivers cannot take, and what the load put in its place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qrv500::documents {

struct FieldCorrection {
  std::string_view field;      // the document field: "m_nGain"
  std::optional<int> channel;  // set for the per-channel fields
  double found;                // as the file held it (an int field's value exactly)
  double used;                 // the field's "New" value
};

// "m_nGain[3]: 12 replaced by 0", "m_nOutputMode: -1 replaced by 0".
std::string DescribeCorrection(const FieldCorrection& correction);

}  // namespace qrv500::documents
