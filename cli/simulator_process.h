// The chassis simulator of --simulate, run as a child of the tool: started with an
// argument vector (no shell), its pty path read from the first line it prints, and
// stopped when the tool ends. It cannot outlive the tool: it watches the tool's process
// id, and its standard input is a pipe that only the tool holds, whose end of file it
// also takes as the signal to stop.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "unique_fd.h"

namespace qrv500::cli {

class SimulatorProcess {
 public:
  // Starts program (qrv500-sim) with options (such as --rack) and waits for its pty
  // path. Throws ToolError (operation failed) when it cannot be started or ends without
  // naming its pty.
  SimulatorProcess(const std::string& program, const std::vector<std::string>& options);
  // SIGTERM, then SIGKILL if it has not ended after a grace period; always reaped.
  ~SimulatorProcess();
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  const std::string& DevicePath() const { return device_path_; }

 private:
  std::string ReadFirstLine();
  void Stop();

  pid_t pid_ = -1;
  UniqueFd process_;  // pidfd: poll()able for the child's end
  UniqueFd input_;    // write end of the child's standard input
  UniqueFd output_;   // read end of the child's standard output
  std::string device_path_;
};

// The program named `name` in the folder of the running executable.
std::string SiblingProgram(const std::string& name);

}  // namespace qrv500::cli
