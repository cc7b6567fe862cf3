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
  std::error_code ignored;
  if (!document.PathName().empty()) entry.document = std::filesystem::absolute(document.PathName(), ignored).string();
  return entry;
}

}  // namespace qrv500::journal
