// A document as JSON: the model, then every field by name in the forms' order, the
// channel fields in one object per channel. A field shown as a list or buttons holds the
// form's word ("gain": "20", "coupling": "AC"), any other its number in its unit
// ("cutoff_hz": 1000.0), so that a person can read and edit the file. Export and
// show --json write the same; import also reads the list index that older exports
// wrote for a word ("gain": 4).
#pragma once

#include <memory>
#include <string>

// Only the declarations: the files that build or read JSON include <nlohmann/json.hpp>.
#include <nlohmann/json_fwd.hpp>

#include "document/document.h"

namespace qrv500::cli {

using Json = nlohmann::ordered_json;

// What the tool prints as JSON is indented by this much per level.
inline constexpr int kJsonIndent = 2;

Json DocumentToJson(const documents::Document& document);

// What each field of the JSON takes, for --help: one section per family.
std::string JsonFieldsHelp();

// The JSON of an exported file's text. Refuses, as a ToolError (file error), nesting
// deeper than a document's three levels (the document, its channel list, a channel)
// before building anything deeper, and an object that names a key twice; a text that
// is not JSON is a file error too, in plain words (ParseStrictJson).
Json ParseDocumentText(const std::string& text);

// The document that an exported file describes. Every field must be present, a word of
// its list or an index inside its limits; throws ToolError (file error) naming the
// field, the value and what it takes.
std::unique_ptr<documents::Document> DocumentFromJson(const Json& json);

}  // namespace qrv500::cli
