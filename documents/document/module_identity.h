// What every document type knows about its model.
#pragma once

#include <string_view>

namespace qrv500::documents {

struct ModuleIdentity {
  int model_number;                // 521
  int module_type;                 // third element of the module address in every frame
  std::string_view extension;      // of its files: ".521"
  std::string_view document_name;  // "QRV521": the title of a document not yet saved
  std::string_view caption;        // the form's frame caption
};

// The range of cut-off frequencies that a form lets through, in Hz.
struct CutoffRange {
  double min_hz;
  double max_hz;
};

}  // namespace qrv500::documents
