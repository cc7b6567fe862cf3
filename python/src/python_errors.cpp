/*
 * Carries C++ failures over to Python exceptions. Errors thrown in bound functions pass through
 * the registered translator, while RaiseError sets a Python error directly and throws it through
 * the C++ frames. Both look kelvo500's classes up by name when they are needed, and both need the
 * GIL.
 */
#include "python_errors.h"

#include <nlohmann/json.hpp>

#include "chassis_failure.h"
#include "document_io/tool_error.h"
#include "status_messages.h"

namespace py = pybind11;

namespace qrv500::python {

// The message joins both texts: status text "T" at where "W" reads "T (W)", while the bare "T" is
// kept beside it.
ChassisFailure SequenceFailure(int status, const std::string& where, std::optional<int> channel) {
  const std::string text = documents::StatusText(status);
  return ChassisFailure(status, text, text + " (" + where + ")", channel);
}

py::object ErrorClass(const char* name) {
  return py::module_::import("kelvo500._errors").attr(name);
}

void RaiseError(const char* name, const std::string& message) {
  const py::object type = ErrorClass(name);
  PyErr_SetObject(type.ptr(), py::str(message).ptr());
  throw py::error_already_set();
}

py::str FileNameText(std::string_view text) {
  PyObject* decoded = PyUnicode_DecodeFSDefaultAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
  if (!decoded) throw py::error_already_set();
  // The decoder returns a new reference, which steal takes over without counting it again.
  return py::reinterpret_steal<py::str>(decoded);
}

void RegisterErrorTranslators() {
  py::register_exception_translator([](std::exception_ptr raised) {
    try {
      // An exception that no catch below matches leaves the translator, and pybind11 then tries
      // the next one.
      if (raised) std::rethrow_exception(raised);
    } catch (const ChassisFailure& failure) {
      const py::object error =
          ErrorClass("ChassisError")(failure.what(), failure.Status(), failure.StatusText(),
                                     failure.Channel() ? py::cast(*failure.Channel()) : py::none());
      PyErr_SetObject(error.get_type().ptr(), error.ptr());
    } catch (const cli::ToolError& error) {
      PyErr_SetObject(PyExc_ValueError, FileNameText(error.what()).ptr());
    } catch (const nlohmann::ordered_json::exception& error) {
      PyErr_SetString(PyExc_ValueError, (std::string("not JSON: ") + error.what()).c_str());
    }
  });
}

}  // namespace qrv500::python
