// Opening and writing the files the tool works on, with the checks that keep a script
// from writing the wrong thing: every failure is a file or usage error (exit 2), and
// nothing is written unless the whole operation can succeed.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "document/document.h"
#include "document/file_access.h"
#include "document_types.h"

namespace qrv500::cli {

// What to do with a file holding values that the drivers cannot take (the documents
// correct them as the forms would when they load it).
enum class Corrections {
  kWarn,    // report each replacement and go on
  kRefuse,  // a value the drivers cannot take is a file error: the module must get exactly what the file says
};

// Where each replacement that is not refused is reported, one line naming the file.
using CorrectionReport = std::function<void(const std::string& line)>;

std::unique_ptr<documents::Document> OpenDocumentFile(const std::filesystem::path& path,
                                                Corrections corrections,
                                                const CorrectionReport& report = {});

// The type that path's extension names; throws ToolError (file error) for a path of none.
const documents::DocumentType& DocumentTypeOfPath(const std::filesystem::path& path);
// Throws the file error of an open of path that failed or, under kRefuse, had to
// replace a field's value; reports each other replacement.
void CheckOpened(const std::filesystem::path& path, const documents::FileResult& result,
                 Corrections corrections, const CorrectionReport& report = {});

// A file of model `identity` must have its extension, after a name, unless force is set.
void CheckDocumentPath(const documents::ModuleIdentity& identity, const std::filesystem::path& path,
                       bool force);

// A file that a command writes (new, read, export, import) must not exist yet, unless
// force is set: it would replace a file that may hold the only copy of some settings.
void CheckNewFile(const std::filesystem::path& path, bool force);

// What --force allows the commands that check both.
inline constexpr const char* kForceNewFile =
    "write the output file whatever its extension, replacing an existing one";

// link: kReplaceEntry for a file made in an output folder (rack read), where a planted
// link must not send the bytes elsewhere.
void SaveDocumentFile(documents::Document& document, const std::filesystem::path& path,
                      documents::LinkAtPath link = documents::LinkAtPath::kSaveThrough);

// The file name that means standard input or standard output.
inline constexpr const char* kStandardStream = "-";
bool IsStandardStream(const std::filesystem::path& path);

// kStandardStream reads standard input, to the same bound as a file.
std::string ReadTextFile(const std::filesystem::path& path);
// Writes beside path and renames over it, so that a failure leaves no half file.
void WriteTextFile(const std::filesystem::path& path, const std::string& text,
                   documents::LinkAtPath link = documents::LinkAtPath::kSaveThrough);

}  // namespace qrv500::cli
