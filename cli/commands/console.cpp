#include "commands/console.h"

namespace qrv500::cli {
namespace {

// Back to the line's start, and erase to its end.
constexpr std::string_view kClearLine = "\r\033[K";

}  // namespace

void Console::Result(std::string_view line) { WriteLine(out_, line); }

void Console::Data(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  out_ << bytes;
  out_.flush();
}

void Console::Progress(std::string_view line) {
  if (!quiet_) WriteLine(err_, line);
}

void Console::Step(std::string_view line) {
  if (quiet_) return;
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
  stream << line << '\n';
  stream.flush();
}

void Console::ClearStep() {
  if (!step_shown_) return;
  err_ << kClearLine;
  err_.flush();
  step_shown_ = false;
}

}  // namespace qrv500::cli
