// Parsing JSON that a person wrote: an object that names a key twice is refused with the
// key's place ("channels[2].gain: given twice"), and so is nesting deeper than the
// format has, before anything deeper is built, and a text holding a NUL ("\u0000"),
// which every name the formats hold would be cut at. A raw NUL byte, which JSON never
// allows, is refused wherever it is, also after the last value.
#pragma once

#include <string>

#include "document_io/document_json.h"

namespace qrv500::cli {

// deepest_container: the depth of the deepest object or list the format has (0 for
// the top one). Throws ToolError (file error) for every fault, one that is not JSON as
// "not JSON at line 3, column 7: ..." in plain words. what names the format in the
// depth message: "a document".
Json ParseStrictJson(const std::string& text, int deepest_container, const std::string& what);

}  // namespace qrv500::cli
