// kelvo500._core: what the Python package kelvo500 is built on. The package's own
// modules give it its Python face (classes, docstrings, context managers).
#include <pybind11/pybind11.h>

#include "document_binding.h"
#include "line_binding.h"
#include "rack_binding.h"
#include "python_errors.h"
#include "simulator_binding.h"

PYBIND11_MODULE(_core, module) {
  module.doc() = "The C++ core of kelvo500; use the package kelvo500 itself.";
  qrv500::python::RegisterErrorTranslators();
  qrv500::python::BindDocuments(module);
  qrv500::python::BindLine(module);
  qrv500::python::BindSimulator(module);
  qrv500::python::BindRack(module);
}
