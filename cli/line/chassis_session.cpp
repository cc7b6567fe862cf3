#include "line/chassis_session.h"

#include <cerrno>
#include <string>

#include "chassis/line_loss.h"
#include "chassis/line_resync.h"
#include "com_port_device.h"
#include "line/line_choice.h"
#include "port/open_report.h"
#include "port/port_messages.h"
#include "qrv500wcom.h"
#include "commands/shown_text.h"
#include "document_io/tool_error.h"
#include "status_messages.h"

namespace qrv500::cli {
namespace {

using link::IsNetworkLine;

// A network line's name is the user's text: its faults are usage errors that name the
// rule, and a control character in it is shown, never sent to the terminal.
void CheckNetworkLineName(const std::string& device) {
  const link::NetworkNameFault fault = link::ParseNetworkName(device).fault;
  if (fault == link::NetworkNameFault::kNone) return;
  throw UsageError("the device " + ShownText(device) + " is not a usable network line: " +
                   std::string(link::NetworkNameRuleText(fault)));
}

}  // namespace

ChassisSession::ChassisSession(const CommonOptions& options, Console& console) {
  const LineChoice choice = ChooseLine(options, documents::ReadWindowSettings());
  port_ = choice.port;
  named_by_device_ = options.named_by_device;
  std::string device = choice.device;
  if (!options.simulate) console.Progress(PortName(port_) + ": " + device + " (" + choice.source + ")");
  if (options.simulate) {
    std::string error;
    simulator_ = sim::SimulatorProcess::Start(sim::SiblingProgram("qrv500-sim"),
                                              SimulatorOptions(options), error);
    if (!simulator_) throw OperationFailed(error);
    device = simulator_->DevicePath();
    console.Progress("simulated chassis on " + device);
  }
  line_device_ = device;
  if (IsNetworkLine(line_device_)) CheckNetworkLineName(line_device_);
  // The bus monitor relays a local device only, through a pty of its own.
  if (options.log && IsNetworkLine(line_device_))
    throw UsageError("--log works with local devices only, not with the network line " +
                     line_device_);
  if (options.log) {
    monitor_.emplace(line_device_, [&console](BusDirection direction, const BusPiece& piece) {
      console.Monitor(FormatBusLine(direction, piece));
    });
    device = monitor_->TerminalPath();
  }
  SetQRV500PortDevice(port_, device.c_str());  // never fails: port_ is 0 to 3
  if (Open() != 0) throw OperationFailed(open_failure_);
}

int ChassisSession::Open() {
  errno = 0;
  return Described(InitializeQRV500Communication(port_));
}

int ChassisSession::Described(int status) {
  // The link keeps only its status code; the system's reason is still in errno.
  if (status == 0) {
    open_failure_.clear();
    return status;
  }
  const int reason = errno;
  open_failure_ = documents::DescribePortFailure(
      {port_, line_device_, status, reason, documents::OpenReport(), named_by_device_},
      documents::ExamineDevice(line_device_));
  return status;
}

std::string ChassisSession::FailureText(int status) const {
  // Once a reopen has failed, the link is closed and a poll tells nothing more.
  const bool gone = lost_ || (open_failure_.empty() && documents::LineHasGone(status));
  if (!gone) return open_failure_.empty() ? documents::StatusText(status) : open_failure_;
  const std::string lost = documents::DescribeLostLine(line_device_) + "\n";
  // Of a reopen that failed on the gone line, its reason; its status says no more.
  if (!open_failure_.empty()) return lost + open_failure_.substr(0, open_failure_.find('\n'));
  return lost + documents::StatusText(status);
}

int ChassisSession::Resynchronize() {
  const bool failing = lost_ || documents::LinePollFails();
  const int status = Described(documents::ResynchronizeLink(port_));
  // Opened again, the line is no longer lost: a later failure is told as what it is.
  lost_ = failing && status != 0;
  return status;
}

int ChassisSession::Run(const std::function<int()>& operation) { return AgainIfGone(operation(), operation); }

int ChassisSession::AgainIfGone(int status, const std::function<int()>& again) {
  if (lost_ || !documents::LineHasGone(status)) return status;
  TerminateQRV500Communication();
  // A reopen that fails leaves the loss to be told as the first failure found it.
  if (InitializeQRV500Communication(port_) != 0) {
    lost_ = true;
    return status;
  }
  return again();
}

ChassisSession::~ChassisSession() { TerminateQRV500Communication(); }

}  // namespace qrv500::cli
