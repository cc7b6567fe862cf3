// Where the tool writes: results on standard output, progress, failures and the bus
// monitor on standard error. Lines are whole even when the monitor thread writes too.
#pragma once

#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace qrv500::cli {

class Console {
 public:
  // err_is_terminal: a person watches standard error, so steps update one line.
  Console(std::ostream& out, std::ostream& err, bool err_is_terminal = false)
      : out_(out), err_(err), err_is_terminal_(err_is_terminal) {}

  void SetQuiet(bool quiet) { quiet_ = quiet; }

  void Result(std::string_view line);
  // Bytes for standard output as they are, such as a document's record.
  void Data(std::string_view bytes);
  void Progress(std::string_view line);  // silent under --quiet
  // One step of a long operation, silent under --quiet: a line of its own, or on a
  // terminal the one line that the next step overwrites and any other line clears.
  void Step(std::string_view line);
  void Failure(std::string_view line);
  void Monitor(std::string_view line);  // asked for with --log, so never silenced

  // Flushes standard output; the system's reason when anything written to it was lost
  // ("No space left on device"), so that a full disk never passes for a result.
  std::optional<std::string> OutputFailure();

  // Whether anything has gone to standard output (Result or Data).
  bool WroteResults() const { return wrote_results_; }

 private:
  void WriteLine(std::ostream& stream, std::string_view line);
  void ClearStep();  // with mutex_ held
  void NoteOutputState();  // with mutex_ held, right after a write to out_

  std::ostream& out_;
  std::ostream& err_;
  const bool err_is_terminal_;
  bool quiet_ = false;
  bool step_shown_ = false;
  std::optional<int> out_error_;  // errno of the first failed write to out_
  bool wrote_results_ = false;
  std::mutex mutex_;
};

}  // namespace qrv500::cli
