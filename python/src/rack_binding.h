// kelvo500._core's rack manifests: the tool's own reading of them.
#pragma once

#include <pybind11/pybind11.h>

namespace qrv500::python {

void BindRack(pybind11::module_& module);

}  // namespace qrv500::python
