// A failure that ends the tool, with the exit status that tells a script what went wrong.
#pragma once

#include <stdexcept>
#include <string>

namespace qrv500::cli {

enum class ExitStatus : int {
  kSuccess = 0,
  kOperationFailed = 1,  // the module or the chassis refused or did not answer
  kUsageOrFileError = 2,
  kInterrupted = 130,  // Ctrl-C, as a shell reports SIGINT
};

class ToolError : public std::runtime_error {
 public:
  ToolError(ExitStatus status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  ExitStatus Status() const { return status_; }

 private:
  ExitStatus status_;
};

inline ToolError UsageError(const std::string& message) {
  return ToolError(ExitStatus::kUsageOrFileError, message);
}
inline ToolError FileError(const std::string& message) {
  return ToolError(ExitStatus::kUsageOrFileError, message);
}
inline ToolError OperationFailed(const std::string& message) {
  return ToolError(ExitStatus::kOperationFailed, message);
}

}  // namespace qrv500::cli
