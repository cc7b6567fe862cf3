/*
 * Turns a document, and the differing fields of a verify, into the data that a journal record is
 * built from.
 */
#include "document_operation.h"

#include <filesystem>

namespace qrv500::journal {

Operation OperationOn(const char* operation, const documents::Document& document, const std::string& command) {
  Operation entry;
  entry.operation = operation;
  entry.command = command;
  entry.chassis = document.ChassisAddress();
  entry.board = document.BoardNumber();
  entry.model = document.Identity().model_number;
  // With an error code absolute() reports failure by an empty path, not an exception, so the
  // document's name is then empty.
  std::error_code ignored;
  if (!document.PathName().empty()) entry.document = std::filesystem::absolute(document.PathName(), ignored).string();
  return entry;
}

Json DifferencesJson(const std::vector<documents::FieldDifference>& differences) {
  // Starts as an array so that no differences gives [] and not null.
  Json list = Json::array();
  for (const auto& difference : differences)
    list.push_back({{"field", difference.path}, {"file", difference.file_text}, {"module", difference.module_text}});
  return list;
}

}  // namespace qrv500::journal
