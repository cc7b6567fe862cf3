// The chassis port as the chassis worker's thread holds it. A command that fails because
// the device has gone (an adapter pulled or swapped, a simulator ended) reopens the line
// and runs once more; when that fails too, the line is closed as gone, and the next
// command opens it again first, so a device that is back at its path serves without a
// trip through Select Port.
//
// Qt-free; use it from the worker's thread only, as every call into the link.
#pragma once

#include <functional>
#include <string>

namespace kelvo {

class ChassisLine {
 public:
  struct Opened {
    int status;                  // the open's status code
    int system_error;            // errno after a failed open; 0 when it opened
    std::string far_end_report;  // what a network line's far end set, after a failed open
  };

  // Opens port, whose device is device. prepare points the link at the device; it runs
  // before this open and before each reopen of the line once it has gone.
  Opened Open(int port, std::string device, std::function<void()> prepare);
  // Closes the line; a gone line stays closed until the next Open.
  int Close();

  // What a command that finds the line gone does once the line is opened again.
  enum class IfGone { kRunAgain, kTell };

  // Runs command on the line. A gone line is opened again first; when that fails, the
  // open's status is returned without running command. note: empty, or why the line
  // failed, on one line, to show in place of the status text ("The device /dev/ttyUSB0
  // has gone.", "Cannot open COM1 (/dev/ttyUSB0): permission denied. SERIAL
  // COMMUNICATION ERROR: In Use"). A command that must not start over (kTell) leaves
  // the reopen to the next command.
  int Run(const std::function<int()>& command, std::string& note, IfGone if_gone = IfGone::kRunAgain);

  // The COM index and its device, as last opened.
  int Port() const { return port_; }
  const std::string& Device() const { return device_; }

 private:
  enum class State { kClosed, kOpen, kGone };

  Opened OpenLink();
  bool Broken(int status) const;

  State state_ = State::kClosed;
  int port_ = -1;
  std::string device_;
  std::function<void()> prepare_;
};

}  // namespace kelvo
