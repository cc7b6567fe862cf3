// A program run by a test as a user runs it: an argument vector, its standard output
// and standard error captured, its exit status collected. No shell.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace qrv500::cli::test {

struct ProgramResult {
  int exit_code = -1;  // -1 when it ended by a signal
  std::string out;
  std::string err;
};

class ChildProcess {
 public:
  // arguments[0] is the program's path; standard input reads the file input. Standard
  // output goes to the file output when one is named (such as /dev/full), else to out.
  explicit ChildProcess(const std::vector<std::string>& arguments, const std::string& input = "/dev/null",
                        const std::string& output = "");
  // Kills a child that is still running and reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // Collects output until standard error holds `text` or the time is up.
  bool WaitForErrorText(const std::string& text, std::chrono::milliseconds timeout);

  // Collects all output and waits for the end.
  ProgramResult Finish();

 private:
  // One poll of both pipes; false once both are at end of file.
  bool Collect(int timeout_ms);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  ProgramResult result_;
};

ProgramResult RunProgram(const std::vector<std::string>& arguments, const std::string& input = "/dev/null",
                         const std::string& output = "");

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent);

// Waits, without sleeping, until process pid has ended (reaped or not).
bool WaitForProcessEnd(pid_t pid, std::chrono::milliseconds timeout);

}  // namespace qrv500::cli::test
