// The chassis simulator as a child process, for the programs' --simulate: started with
// an argument vector (no shell), its pty path read from the first line it prints, and
// stopped when the owner lets it go. It cannot outlive the program that started it: it
// watches that program's process id, and its standard input is a pipe that only the
// program holds, whose end of file it also takes as the signal to stop.
//
// Contract: Qt-free and throws nothing. Start blocks until the simulator names its pty
// (at most 10 s); the destructor blocks until it has ended (at most a 3 s grace after
// SIGTERM, then SIGKILL) and reaps it. Use it from one thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "unique_fd.h"

namespace qrv500::sim {

class SimulatorProcess {
 public:
  // Starts program (qrv500-sim) with options (such as --rack) and waits for its pty
  // path. nullptr when it cannot be started or ends without naming its pty; error then
  // says why ("cannot start <program>: <reason>", "the simulator ended before naming its
  // pty", "the simulator did not name its pty in time").
  static std::unique_ptr<SimulatorProcess> Start(const std::string& program,
                                                 const std::vector<std::string>& options,
                                                 std::string& error);
  // SIGTERM, then SIGKILL if it has not ended after a grace period; always reaped.
  ~SimulatorProcess();
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  // The pty on which the simulated chassis answers: "/dev/pts/7".
  const std::string& DevicePath() const { return device_path_; }

 private:
  SimulatorProcess() = default;

  // Empty when the line was read, else why not.
  std::string ReadFirstLine();
  void Stop();

  pid_t pid_ = -1;
  UniqueFd process_;  // pidfd: poll()able for the child's end
  UniqueFd input_;    // write end of the child's standard input
  UniqueFd output_;   // read end of the child's standard output
  std::string device_path_;
};

// The program named `name` in the folder of the running executable: where the build and
// the installation put qrv500-sim beside the programs.
std::string SiblingProgram(const std::string& name);

}  // namespace qrv500::sim
