// A module or line operation that failed, as the worker thread reports it without
// Python: the module raises it as kelvo500.ChassisError.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace qrv500::python {

class ChassisFailure : public std::runtime_error {
 public:
  // message: what the user reads, led by the status text or the port's own reason.
  ChassisFailure(int status, std::string status_text, const std::string& message,
                 std::optional<int> channel = std::nullopt)
      : std::runtime_error(message), status_(status), status_text_(std::move(status_text)),
        channel_(channel) {}

  int Status() const { return status_; }
  const std::string& StatusText() const { return status_text_; }
  std::optional<int> Channel() const { return channel_; }

 private:
  int status_;
  std::string status_text_;
  std::optional<int> channel_;
};

// The failure of a driver sequence: its status code, its text, and where it happened.
ChassisFailure SequenceFailure(int status, const std::string& where,
                               std::optional<int> channel = std::nullopt);

}  // namespace qrv500::python
