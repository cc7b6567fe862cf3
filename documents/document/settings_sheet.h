// A document's settings sheet: the form's caption, the module address and card-level
// settings as labelled lines, the channel settings as a table, all in the forms' words
// (the family's field table). The command-line tool's show prints it; the window
// program prints it for a document.
//
// Contract: Qt-free, pure text of the document's current values; lines end with '\n'
// and carry no trailing spaces. A value outside its list reads "12 (no such entry)".
#pragma once

#include <string>
#include <vector>

#include "document/document.h"

namespace qrv500::documents {

std::string SettingsSheet(const Document& document);

// The same, one entry a line, without the line ends.
std::vector<std::string> SettingsSheetLines(const Document& document);

}  // namespace qrv500::documents
