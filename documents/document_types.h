// The twelve document types, and documents made by model number or by file extension.
#pragma once

#include <filesystem>
#include <memory>
#include <span>

#include "document/document.h"

namespace qrv500::documents {

struct DocumentType {
  const ModuleIdentity* identity;
  // A document with every field zero; OnNewDocument or OnOpenDocument gives it values.
  std::unique_ptr<Document> (*make)();
};

// 521, 523 to 529, 531 to 534: the order in which the program registers them.
std::span<const DocumentType> DocumentTypes();

// nullptr when no type has that model number / the path's extension (".521").
const DocumentType* FindDocumentType(int model_number);
const DocumentType* FindDocumentTypeForPath(const std::filesystem::path& path);

// A document with the model's "New" values; nullptr for an unknown model number.
std::unique_ptr<Document> NewDocument(int model_number);

struct OpenedDocument {
  std::unique_ptr<Document> document;  // nullptr when the open failed
  FileResult result;
};

// Opens path as the document type of its extension.
OpenedDocument OpenDocument(const std::filesystem::path& path);

}  // namespace qrv500::documents
