/*
 * Ties a document's fields to its file: Serialize defines the record for measuring, loading and
 * saving alike. Opening checks the file's size before any field changes, then loads and corrects
 * the values; path and modified flag follow only once an open or save has succeeded.
 */
#include "document/document.h"

#include "document/file_access.h"
#include "document/record_families.h"

namespace qrv500::documents {

bool Document::OnNewDocument() {
  path_.clear();
  modified_ = false;
  SetNewValues();
  return true;
}

// Measures the record by storing the current values, so the size follows Serialize by itself: an
// int32 and a double would give 12.
std::size_t Document::RecordSize() {
  Archive archive = Archive::ForStoring();
  Serialize(archive);
  return archive.Stored().size();
}

FileResult Document::OnOpenDocument(const std::filesystem::path& path) {
  const std::size_t record_size = RecordSize();
  FileBytes file = ReadFileStart(path, record_size);
  if (!file.error.empty()) return {file.error, {}};
  FileResult result;
  // Comes before the size check, which would reject an empty file as too short.
  if (file.bytes.empty() && OpensEmptyFile()) {
    SetNewValues();
  } else if (file.bytes.size() < record_size) {
    return {UnexpectedFileFormat(path, file.bytes.size(), Identity().model_number, record_size), {}};
  } else {
    Archive archive = Archive::ForLoading(file.bytes);
    Serialize(archive);
    result.corrections = CorrectLoadedValues();
    // Saved again, the document writes its record alone: what followed it is lost.
    if (file.file_size > record_size)
      result.corrections.push_back(BytesAfterRecord(file.file_size - record_size, record_size));
  }
  path_ = path;
  // Corrected values differ from the file: closing asks before they replace it.
  modified_ = !result.corrections.empty();
  return result;
}

FileResult Document::OnSaveDocument(const std::filesystem::path& path) {
  Archive archive = Archive::ForStoring();
  Serialize(archive);
  // On an error the path and the modified flag stay, so the changes still count as unsaved.
  std::string error = ReplaceFileAtomically(path, archive.Stored());
  if (!error.empty()) return {std::move(error), {}};
  path_ = path;
  modified_ = false;
  return {};
}

std::string Document::Title() const {
  if (path_.empty()) return std::string(Identity().document_name);
  return path_.filename().string();
}

}  // namespace qrv500::documents
