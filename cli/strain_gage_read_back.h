// The cut-offs that a strain gage module reports after a document was programmed into
// it: the cut-off code that the document's value gives, which the module reports to
// four code steps.
#pragma once

#include <array>
#include <optional>

#include "straingage/strain_gage_document.h"

namespace qrv500::cli {

using StrainGageCutoffs = std::array<std::optional<double>, documents::kStrainGageChannels>;

StrainGageCutoffs StrainGageReadBackCutoffs(const documents::StrainGageDocument& document);

}  // namespace qrv500::cli
