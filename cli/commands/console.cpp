#include "commands/console.h"

namespace qrv500::cli {

void Console::Result(std::string_view line) { WriteLine(out_, line); }

void Console::Progress(std::string_view line) {
  if (!quiet_) WriteLine(err_, line);
}

void Console::Failure(std::string_view line) { WriteLine(err_, line); }

void Console::Monitor(std::string_view line) { WriteLine(err_, line); }

void Console::WriteLine(std::ostream& stream, std::string_view line) {
  std::lock_guard lock(mutex_);
  stream << line << '\n';
  stream.flush();
}

}  // namespace qrv500::cli
