/*
 * Writes the tool's output under one mutex, so that lines from different threads do not mix, and
 * remembers why standard output first failed. Each write to it clears errno first and calls
 * NoteOutputState right after, before another call can change errno.
 */
#include "commands/console.h"

#include <cerrno>
#include <cstring>

namespace qrv500::cli {
namespace {

// Back to the line's start, and erase to its end.
constexpr std::string_view kClearLine = "\r\033[K";

}  // namespace

void Console::Result(std::string_view line) { WriteLine(out_, line); }

void Console::Data(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  errno = 0;
  out_ << bytes;
  out_.flush();
  wrote_results_ = true;
  NoteOutputState();
}

void Console::Progress(std::string_view line) {
  if (!quiet_) WriteLine(err_, line);
}

void Console::Step(std::string_view line) {
  if (quiet_) return;
  // Without a terminal, the control sequence that erases a step would end up in a log as stray
  // characters.
  if (!err_is_terminal_) {
    WriteLine(err_, line);
    return;
  }
  std::lock_guard lock(mutex_);
  ClearStep();
  err_ << line;
  err_.flush();
  step_shown_ = true;
}

void Console::Failure(std::string_view line) { WriteLine(err_, line); }

void Console::Monitor(std::string_view line) { WriteLine(err_, line); }

void Console::WriteLine(std::ostream& stream, std::string_view line) {
  std::lock_guard lock(mutex_);
  ClearStep();
  if (&stream == &out_) errno = 0;
  stream << line << '\n';
  stream.flush();
  if (&stream != &out_) return;
  wrote_results_ = true;
  NoteOutputState();
}

void Console::NoteOutputState() {
  // errno still holds the failed write's reason; a stream that failed without one
  // (not a file) gets EIO.
  if (!out_ && !out_error_) out_error_ = errno != 0 ? errno : EIO;
}

std::optional<std::string> Console::OutputFailure() {
  std::lock_guard lock(mutex_);
  // The flush can bring out a failure that no earlier write showed; one already noted is kept.
  errno = 0;
  out_.flush();
  NoteOutputState();
  if (!out_error_) return std::nullopt;
  return std::string(std::strerror(*out_error_));
}

void Console::ClearStep() {
  // Called for lines to standard output too, as both streams may share the terminal.
  if (!step_shown_) return;
  err_ << kClearLine;
  err_.flush();
  step_shown_ = false;
}

}  // namespace qrv500::cli
