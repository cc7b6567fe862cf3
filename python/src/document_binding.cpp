/*
 * Gives Python the settings documents: creating, opening, saving and copying them, and turning
 * them into JSON text or record bytes. Settings pass from one document to another as a stored
 * record that the other loads, which is how both copying and JSON assignment work. New and opened
 * documents are handed over as unique pointers, so Python owns them. Bad input and failed file
 * operations leave as exceptions, for a missing file as Python's own OSError. The field
 * descriptions are worked out from a fresh document of the model.
 */
#include "document_binding.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "document_io/tool_error.h"
#include "document/archive.h"
#include "document/field_range.h"
#include "document/field_table.h"
#include "document/settings_sheet.h"
#include "document_io/document_files.h"
#include "document_io/document_json.h"
#include "document_io/model_list.h"
#include "document_types.h"
#include "python_errors.h"

namespace py = pybind11;

namespace qrv500::python {
namespace {

using documents::Document;
using documents::FieldEntry;

std::vector<std::uint8_t> Record(const Document& document) {
  auto archive = documents::Archive::ForStoring();
  // Storing reads the fields only.
  const_cast<Document&>(document).Serialize(archive);
  return archive.Stored();
}

// Gives `to` every setting of `from`, a document of the same model; the file and the
// modified flag stay `to`'s own.
void CopySettings(const Document& from, Document& to) {
  const std::vector<std::uint8_t> record = Record(from);
  auto archive = documents::Archive::ForLoading(record);
  to.Serialize(archive);
}

std::unique_ptr<Document> NewOfModel(int model) {
  // The tool's own words for a number that is no model.
  return documents::NewDocument(cli::DocumentTypeOfModel(model).identity->model_number);
}

std::unique_ptr<Document> FromJsonText(const std::string& text) {
  return cli::DocumentFromJson(cli::ParseDocumentText(text));
}

// The settings of text (a whole document's JSON) into document, all or none.
void AssignJson(Document& document, const std::string& text) {
  // Parsing fills a separate document, and the model is compared before anything is copied, so a
  // bad text or a wrong model throws while the caller's document is still unchanged. CopySettings
  // relies on both having the same model.
  const auto assigned = FromJsonText(text);
  if (assigned->Identity().model_number != document.Identity().model_number)
    throw cli::FileError("model: " + std::to_string(assigned->Identity().model_number) +
                         " is not this document's model " +
                         std::to_string(document.Identity().model_number));
  CopySettings(*assigned, document);
}

// Finds a field's table entry by its member name, or gives null when the table has none;
// CorrectionList then shows the member name in place of the key.
const FieldEntry* FieldOfMember(const Document& document, std::string_view member) {
  for (const FieldEntry& field : document.FieldTable().fields)
    if (field.member == member) return &field;
  return nullptr;
}

// Each value the load replaced: (the tool's warning, field key, channel, found, used).
py::list CorrectionList(const Document& document, const std::filesystem::path& path,
                        const std::vector<documents::FieldCorrection>& corrections) {
  py::list list;
  for (const auto& correction : corrections) {
    const FieldEntry* field = FieldOfMember(document, correction.field);
    list.append(py::make_tuple(FileNameText(path.string() + ": " + documents::DescribeCorrection(correction)),
                               field ? std::string(field->key) : std::string(correction.field),
                               correction.channel ? py::cast(*correction.channel) : py::none(),
                               correction.found, correction.used));
  }
  return list;
}

py::tuple OpenFile(const std::filesystem::path& path) {
  // The extension is judged before the disk is looked at, so a name with an unknown extension gets
  // this error even when no such file exists.
  if (!documents::FindDocumentTypeForPath(path))
    throw cli::FileError(path.string() + ": not a document file (its extension names the model: " +
                         cli::ModelList() + ")");
  // With an error code to fill, exists returns false instead of throwing a C++ filesystem
  // exception.
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    // Python builds the exception from errno, and ENOENT makes it a FileNotFoundError that carries
    // the path. error_already_set then takes the pending Python error through the C++ frames.
    errno = ENOENT;
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
    throw py::error_already_set();
  }
  auto opened = documents::OpenDocument(path);
  if (!opened.result.ok()) throw cli::FileError(opened.result.error);
  // Has to come before the return, which moves the document away: the list looks up field keys in
  // it.
  py::list corrections = CorrectionList(*opened.document, path, opened.result.corrections);
  return py::make_tuple(std::move(opened.document), corrections);
}

void SaveFile(Document& document, const std::filesystem::path& path, bool force) {
  // Comes before the save, so that an exception from the check leaves the file unwritten.
  cli::CheckDocumentPath(document.Identity(), path, force);
  const auto result = document.OnSaveDocument(path);
  if (!result.ok()) throw cli::FileError(result.error);
}

std::optional<py::str> PathOf(const Document& document) {
  // Becomes None in Python, for a document that has no file yet.
  if (document.PathName().empty()) return std::nullopt;
  return FileNameText(document.PathName().string());
}

// What each field is, for the attributes and their help: key, scope ("module" or
// "channel"), heading, help, the words it takes on a fresh document's channel 0 (None
// for a number), and a number's range.
py::list FieldDescriptions(int model) {
  // Limits and words are asked of a document rather than of the model, so a fresh one, at channel
  // 0, answers for it.
  const auto document = NewOfModel(model);
  py::list list;
  for (const FieldEntry& field : document->FieldTable().fields) {
    py::object words = py::none();
    if (HasWords(field.kind)) {
      py::list names;
      const auto limits = LimitsOf(field.kind, *document, 0);
      // Both limits are included, and values the field does not take are left out. With limits 0
      // to 3 and 2 not taken, the list holds the words of 0, 1 and 3, so a word's place in it need
      // not be its value.
      for (int index = static_cast<int>(limits.min); index <= static_cast<int>(limits.max); ++index)
        if (FieldTakes(field, *document, 0, index))
          names.append(WordOf(field.kind, *document, 0, index));
      words = names;
    }
    py::dict entry;
    entry["key"] = std::string(field.key);
    entry["scope"] = field.scope == documents::FieldScope::kModule ? "module" : "channel";
    entry["heading"] = documents::Heading(field);
    entry["help"] = std::string(field.help);
    entry["words"] = words;
    entry["range"] = documents::FieldRange(field, *document, 0);
    entry["whole"] = IsWholeNumber(field.kind);
    list.append(entry);
  }
  return list;
}

}  // namespace

// Loads the settings into a new document, so the clone has no tie to the original: later changes
// to one do not reach the other, and the file path is not carried over.
std::unique_ptr<Document> CloneDocument(const Document& document) {
  auto clone = documents::NewDocument(document.Identity().model_number);
  CopySettings(document, *clone);
  return clone;
}

void BindDocuments(py::module_& module) {
  // The unique_ptr holder matches what the factories and copy return, so ownership moves to Python
  // without a copy of the document.
  py::class_<Document, std::unique_ptr<Document>>(module, "_Document")
      .def_static("new", &NewOfModel, py::arg("model"))
      .def_static("open", &OpenFile, py::arg("path"))
      .def_static("from_json", &FromJsonText, py::arg("text"))
      .def("to_json", [](const Document& d) { return cli::DocumentToJson(d).dump(cli::kJsonIndent) + "\n"; })
      .def("assign_json", &AssignJson, py::arg("text"))
      .def("save", &SaveFile, py::arg("path"), py::arg("force") = false)
      .def("record", [](const Document& d) {
        const auto record = Record(d);
        // Returned as it is, the vector would become a list of numbers in Python. The bytes object
        // takes its own copy, so the local record may end here.
        return py::bytes(reinterpret_cast<const char*>(record.data()), record.size());
      })
      .def("copy", &CloneDocument)
      .def("sheet", &documents::SettingsSheet)
      .def_property_readonly("model", [](const Document& d) { return d.Identity().model_number; })
      .def_property_readonly("caption", [](const Document& d) { return std::string(d.Identity().caption); })
      .def_property_readonly("path", &PathOf)
      .def_property_readonly("chassis", &Document::ChassisAddress)
      .def_property_readonly("board", &Document::BoardNumber);
  module.def("fields", &FieldDescriptions, py::arg("model"));
  module.def("models", [] {
    std::vector<int> models;
    for (const auto& type : documents::DocumentTypes()) models.push_back(type.identity->model_number);
    return models;
  });
}

}  // namespace qrv500::python
