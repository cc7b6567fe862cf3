// Verifying a module against a document file, as every program does it: the file must
// hold exactly what it says (a file whose fields the load had to replace is refused, as
// the module would get other values than the file shows), then a fresh document at the
// module's address is read and compared with the file.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document/module_comparison.h"
#include "document_types.h"
#include "status_messages.h"

namespace qrv500::documents {

struct Verification {
  std::unique_ptr<Document> file;  // as opened; nullptr when the open failed
  FileResult opened;               // its error, or the corrections that refuse it
  std::unique_ptr<Document> module;  // as read; nullptr until the module is asked
  int status = kStatusOk;                 // the module's read; not asked when the file is refused
  std::vector<FieldDifference> differences;

  // Bytes after the record reach no module, so only a field's replacement refuses.
  bool FileRefused() const;
  bool Matches() const { return !FileRefused() && status == kStatusOk && differences.empty(); }
};

struct VerifyRequest {
  const DocumentType* type;  // what the file is opened as
  std::filesystem::path path;
  // The module to compare with; each, when not given, the file's own.
  std::optional<int> chassis;
  std::optional<int> board;
  // Runs once the file is taken and addressed, before the module is asked (a line's
  // open); a status other than kStatusOk ends the verification with it.
  std::function<int(const Document& file)> before_read = [](const Document&) { return kStatusOk; };
};

Verification VerifyModule(const VerifyRequest& request);

// The steps after the file's open, for a caller that opened it already: a fresh
// document at file's module address read and compared with it (file stays the caller's).
Verification ReadAndCompare(const Document& file);

}  // namespace qrv500::documents
