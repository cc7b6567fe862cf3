// kelvo500._core's documents: one module's settings, in the words and checks of the
// tool's JSON files, and the record files the programs read and write.
#pragma once

#include <memory>

#include <pybind11/pybind11.h>

#include "document/document.h"

namespace qrv500::python {

// A document of the same model holding the same settings and module address.
std::unique_ptr<documents::Document> CloneDocument(const documents::Document& document);

void BindDocuments(pybind11::module_& module);

}  // namespace qrv500::python
