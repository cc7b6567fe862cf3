// A document as JSON: the model, then every field by name in the forms' order, the
// channel fields in one object per channel. Export writes the indexes, so the file is a
// readable, diffable twin of the binary record; show --json writes the forms' words.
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

enum class JsonValues { kIndexes, kWords };

Json DocumentToJson(const documents::Document& document, JsonValues values);

// The JSON of an exported file's text. Refuses, as a ToolError (file error), nesting
// deeper than a document's three levels (the document, its channel list, a channel)
// before building anything deeper, and an object that names a key twice; a text that
// is not JSON throws Json::exception.
Json ParseDocumentText(const std::string& text);

// The document that an exported file describes. Every field must be present and inside
// its limits; throws ToolError (file error) naming the field, the value and the range.
std::unique_ptr<documents::Document> DocumentFromJson(const Json& json);

}  // namespace qrv500::cli
