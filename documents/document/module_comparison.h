// What verify reports: the fields in which a module, as read back, differs from a file.
#pragma once

#include <string>
#include <vector>

#include "document/document.h"

namespace qrv500::documents {

struct FieldDifference {
  std::string path;         // "channels[3].gain"
  std::string file_text;    // in the forms' words
  std::string module_text;
};

// Every field that the module reads back, compared with what it reports after the file
// was programmed: the rest exactly, the cut-offs as the module reports them after each
// document's program (a module's document holds cut-offs that program it back to what it
// reports). A cut-off that a document does not decide (a channel on an external clock)
// is not compared. Both documents must be of one family.
std::vector<FieldDifference> CompareWithModule(const Document& file, const Document& module);

// "channels[2].gain: file 50, module 1"
std::string DifferenceLine(const FieldDifference& difference);
// The closing line: "the module matches <file>", or how many fields differ from it.
std::string ComparisonSummary(std::size_t differences, const std::string& file_name);

}  // namespace qrv500::documents
