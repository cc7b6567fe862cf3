// The exceptions that the module raises: kelvo500's own (defined in Python, in
// kelvo500/_errors.py) and Python's ValueError for the tool's usage and file errors.
#pragma once

#include <string>

#include <pybind11/pybind11.h>

namespace qrv500::python {

// The class `name` of kelvo500._errors.
pybind11::object ErrorClass(const char* name);

// Raises kelvo500._errors' class `name` with message.
[[noreturn]] void RaiseError(const char* name, const std::string& message);

// ToolError becomes ValueError, ChassisFailure kelvo500.ChassisError, a JSON parse error
// ValueError.
void RegisterErrorTranslators();

}  // namespace qrv500::python
