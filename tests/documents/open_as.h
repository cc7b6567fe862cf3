// Opening a document file as the family class that a test looks into.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document_types.h"

namespace qrv500::documents::test {

// nullptr when the open failed; result, when given, receives what the open said.
template <class FamilyDoc>
std::unique_ptr<FamilyDoc> OpenAs(const std::filesystem::path& path, FileResult* result = nullptr) {
  OpenedDocument opened = OpenDocument(path);
  if (result) *result = opened.result;
  return std::unique_ptr<FamilyDoc>(dynamic_cast<FamilyDoc*>(opened.document.release()));
}

inline std::vector<std::string> Described(const std::vector<FieldCorrection>& corrections) {
  std::vector<std::string> texts;
  for (const FieldCorrection& correction : corrections)
    texts.push_back(DescribeCorrection(correction));
  return texts;
}

}  // namespace qrv500::documents::test
