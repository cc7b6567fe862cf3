// The cut-offs that a filter module reports after a document was programmed into it.
// A channel reads back the frequency word and the prescaler of the generator it
// selects, as the last channel of the program sequence on that generator left them;
// a channel on an external clock reports nothing that the document decides.
#pragma once

#include <array>
#include <optional>

#include "filter/filter_document.h"

namespace qrv500::cli {

using FilterCutoffs = std::array<std::optional<double>, documents::kFilterChannels>;

FilterCutoffs FilterReadBackCutoffs(const documents::FilterDocument& document);

}  // namespace qrv500::cli
