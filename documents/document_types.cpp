/*
 * Keeps one constant table pairing each model's identity with a function that makes its document,
 * and searches it by model number or path extension. New and opened documents take the same path:
 * find the type, make the document, then let OnNewDocument or OnOpenDocument fill it. An unknown
 * model gives nullptr and an unknown extension a result with a message; neither throws.
 */
#include "document_types.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "filter/filter_documents.h"
#include "straingage/strain_gage_documents.h"

namespace qrv500::documents {

namespace {

// One plain function per class, so that its address fits DocumentType::make.
template <class ModelDoc>
std::unique_ptr<Document> Make() {
  return std::make_unique<ModelDoc>();
}

template <class ModelDoc>
constexpr DocumentType TypeOf() {
  return {&ModelDoc::kModel.identity, &Make<ModelDoc>};
}

// This order is also the order in which ModelList prints the models.
constexpr std::array kDocumentTypes{
    TypeOf<CQRV521Doc>(), TypeOf<CQRV523Doc>(), TypeOf<CQRV524Doc>(), TypeOf<CQRV525Doc>(),
    TypeOf<CQRV526Doc>(), TypeOf<CQRV527Doc>(), TypeOf<CQRV528Doc>(), TypeOf<CQRV529Doc>(),
    TypeOf<CQRV531Doc>(), TypeOf<CQRV532Doc>(), TypeOf<CQRV533Doc>(), TypeOf<CQRV534Doc>(),
};

// The pointer leads into the static table, so callers may keep it and must not delete it.
template <class Matches>
const DocumentType* FindType(Matches matches) {
  const auto found = std::find_if(kDocumentTypes.begin(), kDocumentTypes.end(), matches);
  return found == kDocumentTypes.end() ? nullptr : &*found;
}

}  // namespace

std::span<const DocumentType> DocumentTypes() { return kDocumentTypes; }

const DocumentType* FindDocumentType(int model_number) {
  return FindType([model_number](const DocumentType& type) {
    return type.identity->model_number == model_number;
  });
}

// A file's type is its extension's, in either case: "X.521" is a 521 document as "x.521" is.
const DocumentType* FindDocumentTypeForPath(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  // std::tolower is undefined for a negative char, hence the casts.
  const auto same_letters = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  return FindType([&](const DocumentType& type) {
    // Lengths must match too: "x.52" does not find ".521".
    return std::ranges::equal(type.identity->extension, extension, same_letters);
  });
}

std::unique_ptr<Document> NewDocument(int model_number) {
  const DocumentType* type = FindDocumentType(model_number);
  if (type == nullptr) return nullptr;
  std::unique_ptr<Document> document = type->make();
  document->OnNewDocument();
  return document;
}

OpenedDocument OpenDocument(const std::filesystem::path& path) {
  const DocumentType* type = FindDocumentTypeForPath(path);
  if (type == nullptr)
    return {nullptr,
            {"Cannot open \"" + path.string() + "\": no module has files of this kind", {}}};
  std::unique_ptr<Document> document = type->make();
  FileResult result = document->OnOpenDocument(path);
  // Only the document is dropped; the result still carries the reason to the caller.
  if (!result.ok()) document.reset();
  return {std::move(document), std::move(result)};
}

}  // namespace qrv500::documents
