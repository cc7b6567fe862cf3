// A document as show prints it: the form's caption, the module address and card-level
// settings as labelled lines, the channel settings as a table, all in the forms' words.
#pragma once

#include <string>
#include <vector>

#include "document/document.h"

namespace qrv500::cli {

std::vector<std::string> DocumentText(const documents::Document& document);

}  // namespace qrv500::cli
