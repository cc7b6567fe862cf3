/*
 * Checks a document file against its module and stops at the first step that fails. VerifyModule
 * opens the file, refuses it if a field was replaced, sets the address, runs before_read and
 * leaves the read to ReadAndCompare. The result holds what was reached by then, so empty
 * differences mean a match only if the file was not refused and status is kStatusOk.
 */
#include "document/module_verification.h"

#include <algorithm>

namespace qrv500::documents {

bool Verification::FileRefused() const {
  return !opened.ok() || std::any_of(opened.corrections.begin(), opened.corrections.end(),
                                     [](const FieldCorrection& correction) { return !correction.field.empty(); });
}

Verification VerifyModule(const VerifyRequest& request) {
  Verification verification;
  auto file = request.type->make();
  verification.opened = file->OnOpenDocument(request.path);
  if (!verification.opened.ok()) return verification;
  verification.file = std::move(file);
  if (verification.FileRefused()) return verification;
  Document& opened = *verification.file;
  // Each part falls back on its own: a request with only a chassis keeps the file's board.
  opened.SetModuleAddress(request.chassis.value_or(opened.ChassisAddress()),
                          request.board.value_or(opened.BoardNumber()));
  verification.status = request.before_read(opened);
  if (verification.status != kStatusOk) return verification;
  Verification read = ReadAndCompare(opened);
  verification.module = std::move(read.module);
  verification.status = read.status;
  verification.differences = std::move(read.differences);
  return verification;
}

Verification ReadAndCompare(const Document& file) {
  Verification verification;
  auto module = FindDocumentType(file.Identity().model_number)->make();
  module->OnNewDocument();
  module->SetModuleAddress(file.ChassisAddress(), file.BoardNumber());
  verification.status = module->ReadModule();
  if (verification.status == kStatusOk) verification.differences = CompareWithModule(file, *module);
  verification.module = std::move(module);
  return verification;
}

}  // namespace qrv500::documents
