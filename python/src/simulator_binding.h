// kelvo500._core's simulated chassis: qrv500-sim as a child of the script.
#pragma once

#include <pybind11/pybind11.h>

namespace qrv500::python {

void BindSimulator(pybind11::module_& module);

}  // namespace qrv500::python
