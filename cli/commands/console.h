// Where the tool writes: results on standard output, progress, failures and the bus
// monitor on standard error. Lines are whole even when the monitor thread writes too.
#pragma once

#include <mutex>
#include <ostream>
#include <string_view>

namespace qrv500::cli {

class Console {
 public:
  Console(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  void SetQuiet(bool quiet) { quiet_ = quiet; }

  void Result(std::string_view line);
  void Progress(std::string_view line);  // silent under --quiet
  void Failure(std::string_view line);
  void Monitor(std::string_view line);  // asked for with --log, so never silenced

 private:
  void WriteLine(std::ostream& stream, std::string_view line);

  std::ostream& out_;
  std::ostream& err_;
  bool quiet_ = false;
  std::mutex mutex_;
};

}  // namespace qrv500::cli
