// kelvo500._core's line: the one open port of the process, worked on a thread of its
// own (line_worker.h), and the module operations on it.
#pragma once

#include <pybind11/pybind11.h>

namespace qrv500::python {

void BindLine(pybind11::module_& module);

}  // namespace qrv500::python
