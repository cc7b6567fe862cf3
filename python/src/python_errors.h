// The exceptions that the module raises: kelvo500's own (defined in Python, in
// kelvo500/_errors.py) and Python's ValueError for the tool's usage and file errors.
#pragma once

#include <string>
#include <string_view>

#include <pybind11/pybind11.h>

namespace qrv500::python {

// The class `name` of kelvo500._errors.
pybind11::object ErrorClass(const char* name);

// Raises kelvo500._errors' class `name` with message.
[[noreturn]] void RaiseError(const char* name, const std::string& message);

// A text that names files by their bytes, decoded as Python decodes the names it gets
// from the system: a name that is not UTF-8 reads as str(path) does.
pybind11::str FileNameText(std::string_view text);

// ToolError becomes ValueError, ChassisFailure kelvo500.ChassisError, a JSON parse error
// ValueError.
void RegisterErrorTranslators();

}  // namespace qrv500::python
