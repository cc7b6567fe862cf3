// The line to the chassis for one run of the tool: the simulator when asked for, the
// bus monitor when asked for, the device of the chosen COM index, and the link opened
// on it. Everything is undone in reverse order when the session ends.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/common_options.h"
#include "commands/console.h"
#include "line/pty_relay.h"
#include "simulator_process.h"

namespace qrv500::cli {

class ChassisSession {
 public:
  // Throws ToolError (operation failed) with the link's status text when the port
  // cannot be opened.
  ChassisSession(const CommonOptions& options, Console& console);
  ~ChassisSession();
  ChassisSession(const ChassisSession&) = delete;
  ChassisSession& operator=(const ChassisSession&) = delete;

  // After a missing or improper answer: waits until the line is quiet and reopens the
  // link. Returns the open's status; OpenFailure() then says what went wrong.
  int Resynchronize();
  const std::string& OpenFailure() const { return open_failure_; }

  // Runs operation, which must be safe to repeat from its start. When it fails because
  // the line has gone (a device pulled or swapped), the line is opened again and
  // operation runs once more; FailureText tells the loss when the open fails.
  int Run(const std::function<int()>& operation);
  // The same for an operation that has run once already and ended with status: again
  // repeats it from its start.
  int AgainIfGone(int status, const std::function<int()>& again);

  // The COM index, and the line's device as the user gave it (the simulator's pty for
  // --simulate), not the bus monitor's relay.
  int Port() const { return port_; }
  const std::string& Device() const { return line_device_; }

  // What to tell of a command's failure status: its text, or what a failed reopen left,
  // led by the news that the line itself has gone when it has ("The device /dev/ttyUSB0
  // has gone.").
  std::string FailureText(int status) const;

 private:
  int Open();
  // status, after setting open_failure_ from it and errno when it is not 0.
  int Described(int status);

  int port_;
  bool named_by_device_ = false;
  std::string line_device_;
  std::string open_failure_;
  bool lost_ = false;  // a resync found the line failing
  std::unique_ptr<sim::SimulatorProcess> simulator_;
  std::optional<PtyRelay> monitor_;
};

}  // namespace qrv500::cli
