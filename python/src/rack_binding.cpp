#include "rack_binding.h"

#include <string>

#include <nlohmann/json.hpp>

#include "manifest/rack_manifest.h"

namespace py = pybind11;

namespace qrv500::python {

void BindRack(py::module_& module) {
  // The manifest as the tool reads it, strictly, given back as JSON text; its faults
  // raise ValueError naming their place.
  module.def(
      "parse_manifest",
      [](const std::string& text) { return cli::ManifestToJson(cli::ParseRackManifest(text)).dump(); },
      py::arg("text"));
}

}  // namespace qrv500::python
