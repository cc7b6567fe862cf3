/*
 * Opens and writes the tool's files, throwing a file error or a usage error when something is
 * wrong. OpenDocumentFile settles the type from the path, loads the file and lets CheckOpened
 * judge the result before it hands the document out. CheckDocumentPath and CheckNewFile write
 * nothing: a command has to call them before SaveDocumentFile or WriteTextFile, which make neither
 * check themselves.
 */
#include "document_io/document_files.h"

#include <iostream>
#include <span>

#include "document/file_access.h"
#include "document_types.h"
#include "document_io/model_list.h"
#include "document_io/tool_error.h"

namespace qrv500::cli {
namespace {

// Far more than any document's JSON; a bigger file is not one.
constexpr std::size_t kMaxTextFileBytes = 1 << 20;

}  // namespace

std::unique_ptr<documents::Document> OpenDocumentFile(const std::filesystem::path& path,
                                                Corrections corrections, const CorrectionReport& report) {
  // Called for its throw alone: a path whose extension names no model stops here, before the file
  // is opened.
  DocumentTypeOfPath(path);
  auto opened = documents::OpenDocument(path);
  CheckOpened(path, opened.result, corrections, report);
  return std::move(opened.document);
}

const documents::DocumentType& DocumentTypeOfPath(const std::filesystem::path& path) {
  const auto* type = documents::FindDocumentTypeForPath(path);
  if (!type)
    throw FileError(path.string() + ": not a document file (its extension names the model: " +
                    ModelList() + ")");
  return *type;
}

void CheckOpened(const std::filesystem::path& path, const documents::FileResult& result,
                 Corrections corrections, const CorrectionReport& report) {
  if (!result.ok()) throw FileError(result.error);
  // Under kRefuse only a correction that ReplacesAValue picks out throws; the others are reported
  // as under kWarn, so some lines may already be out when a later correction throws.
  for (const auto& correction : result.corrections) {
    if (corrections == Corrections::kRefuse && documents::ReplacesAValue(correction))
      throw FileError(path.string() + ": " + documents::DescribeProblem(correction) +
                      " (the drivers cannot take the file's value)");
    // report is empty by default, and calling an empty std::function would throw.
    if (report) report(path.string() + ": " + documents::DescribeCorrection(correction));
  }
}

void CheckDocumentPath(const documents::ModuleIdentity& identity, const std::filesystem::path& path,
                       bool force) {
  // The comparison is exact, so the case of the extension's letters counts.
  if (force || path.extension() == identity.extension) return;
  // ".521" is a name without an extension, as the system reads it.
  if (path.filename() == identity.extension)
    throw UsageError(path.string() + ": the file needs a name before its extension, such as " +
                     "settings" + std::string(identity.extension) + " (or use --force)");
  throw UsageError(path.string() + ": the file of a " + std::to_string(identity.model_number) +
                   " document ends in " + std::string(identity.extension) + " (or use --force)");
}

void CheckNewFile(const std::filesystem::path& path, bool force) {
  // With an error code the lookup does not throw. If it fails for a reason other than absence, the
  // type is not not_found and the path counts as taken.
  std::error_code error;
  // A link counts as there, even when what it points to is not.
  if (force || std::filesystem::symlink_status(path, error).type() ==
                   std::filesystem::file_type::not_found)
    return;
  throw UsageError(path.string() + ": already exists (use --force to replace it)");
}

void SaveDocumentFile(documents::Document& document, const std::filesystem::path& path,
                      documents::LinkAtPath link) {
  if (link == documents::LinkAtPath::kSaveThrough) {
    const auto result = document.OnSaveDocument(path);
    if (!result.ok()) throw FileError(result.error);
    return;
  }
  // The record is stored in memory first, so the file is not touched until all its bytes exist.
  auto record = documents::Archive::ForStoring();
  document.Serialize(record);
  const std::string error = documents::ReplaceFileAtomically(path, record.Stored(), link);
  if (!error.empty()) throw FileError(error);
}

// Only the bare "-" matches; "./-" names an ordinary file of that name.
bool IsStandardStream(const std::filesystem::path& path) { return path == kStandardStream; }

std::string ReadTextFile(const std::filesystem::path& path) {
  if (IsStandardStream(path)) {
    // Asks for one byte more than the limit: if 1048577 bytes arrive the input is too large, and
    // the rest need not be read.
    std::string text(kMaxTextFileBytes + 1, '\0');
    std::cin.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Input shorter than the buffer sets the stream's fail bit, which is no error here; gcount
    // tells how much arrived.
    text.resize(static_cast<std::size_t>(std::cin.gcount()));
    if (text.size() > kMaxTextFileBytes) throw FileError("standard input: too large");
    return text;
  }
  // The extra byte serves as above: a file of exactly the limit passes, and one byte more is
  // refused.
  auto file = documents::ReadFileStart(path, kMaxTextFileBytes + 1);
  if (!file.error.empty()) throw FileError(file.error);
  if (file.bytes.size() > kMaxTextFileBytes) throw FileError(path.string() + ": too large");
  return {file.bytes.begin(), file.bytes.end()};
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text, documents::LinkAtPath link) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::string error = documents::ReplaceFileAtomically(path, std::span(bytes, text.size()), link);
  if (!error.empty()) throw FileError(error);
}

}  // namespace qrv500::cli
