/*
 * Opens the chassis line for one command and closes it afterwards. The constructor picks a device,
 * lets a simulator replace it, optionally puts a monitor's terminal in front, and hands the
 * outcome to the link through the port's environment variable. That must happen before
 * initialization, which receives only the port index.
 */
#include "chassis_session.h"

#include <stdlib.h>

#include "qrv500wcom.h"
#include "status_messages.h"
#include "tool_error.h"

namespace qrv500::cli {
namespace {

// The link's own choice when the variable is not set.
std::string LinkDevice(int port) {
  // A variable set to an empty string counts as unset. Port 0 reads QRV500_COM1 and falls back to
  // /dev/ttyS0.
  const char* set = ::getenv(DeviceVariable(port).c_str());
  return set && *set ? set : "/dev/ttyS" + std::to_string(port);
}

}  // namespace

std::string DeviceVariable(int port) { return "QRV500_COM" + std::to_string(port + 1); }

ChassisSession::ChassisSession(const CommonOptions& options, Console& console) {
  std::string device = options.device.empty() ? LinkDevice(options.port) : options.device;
  if (options.simulate) {
    std::string error;
    simulator_ = sim::SimulatorProcess::Start(sim::SiblingProgram("qrv500-sim"),
                                              SimulatorOptions(options), error);
    if (!simulator_) throw OperationFailed(error);
    device = simulator_->DevicePath();
    console.Progress("simulated chassis on " + device);
  }
  // Kept before the monitor's terminal replaces device, so that the monitor opens the line itself
  // and an error names it.
  const std::string line_device = device;
  if (options.log) {
    monitor_.emplace(line_device, [&console](BusDirection direction, const BusPiece& piece) {
      console.Monitor(FormatBusLine(direction, piece));
    });
    device = monitor_->TerminalPath();
  }
  ::setenv(DeviceVariable(options.port).c_str(), device.c_str(), 1);
  const int status = InitializeQRV500Communication(options.port);
  if (status != 0)
    throw OperationFailed("Error Initializing COM port COM" + std::to_string(options.port + 1) +
                          " (" + line_device + "): " + documents::StatusText(status));
}

// The body runs before the members are destroyed, so communication ends while the monitor and
// simulator still exist.
ChassisSession::~ChassisSession() { TerminateQRV500Communication(); }

}  // namespace qrv500::cli
