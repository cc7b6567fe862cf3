#include "line/chassis_session.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

#include "qrv500wcom.h"
#include "status_messages.h"
#include "commands/tool_error.h"

namespace qrv500::cli {
namespace {

// The longest that one transaction waits for its answer.
constexpr auto kQuietTime = std::chrono::seconds(2);
constexpr auto kPollPause = std::chrono::milliseconds(1);
constexpr int kAnswerBufferSize = 100;

// The names that the link opens as network lines. The bus monitor relays a local
// device only, through a pty of its own.
constexpr std::array<std::string_view, 2> kNetworkSchemes{"tcp://", "rfc2217://"};

bool IsNetworkLine(std::string_view device) {
  return std::any_of(kNetworkSchemes.begin(), kNetworkSchemes.end(),
                     [device](std::string_view scheme) { return device.starts_with(scheme); });
}

// The link's own choice when the variable is not set.
std::string LinkDevice(int port) {
  const char* set = ::getenv(DeviceVariable(port).c_str());
  return set && *set ? set : "/dev/ttyS" + std::to_string(port);
}

}  // namespace

std::string DeviceVariable(int port) { return "QRV500_COM" + std::to_string(port + 1); }

ChassisSession::ChassisSession(const CommonOptions& options, Console& console)
    : port_(options.port) {
  std::string device = options.device.empty() ? LinkDevice(options.port) : options.device;
  if (options.simulate) {
    std::string error;
    simulator_ = sim::SimulatorProcess::Start(sim::SiblingProgram("qrv500-sim"),
                                              SimulatorOptions(options), error);
    if (!simulator_) throw OperationFailed(error);
    device = simulator_->DevicePath();
    console.Progress("simulated chassis on " + device);
  }
  line_device_ = device;
  if (options.log && IsNetworkLine(line_device_))
    throw UsageError("--log works with local devices only, not with the network line " +
                     line_device_);
  if (options.log) {
    monitor_.emplace(line_device_, [&console](BusDirection direction, const BusPiece& piece) {
      console.Monitor(FormatBusLine(direction, piece));
    });
    device = monitor_->TerminalPath();
  }
  ::setenv(DeviceVariable(options.port).c_str(), device.c_str(), 1);
  Open();
}

void ChassisSession::Open() {
  // The link keeps only its status code; the system's reason is still in errno.
  errno = 0;
  const int status = InitializeQRV500Communication(port_);
  if (status == 0) return;
  const int reason = errno;
  std::string where = line_device_;
  if (reason != 0) where += std::string(": ") + std::strerror(reason);
  throw OperationFailed("Error Initializing COM port COM" + std::to_string(port_ + 1) + ": " +
                        documents::StatusText(status) + " (" + where + ")");
}

void ChassisSession::Resynchronize() {
  unsigned char answer[kAnswerBufferSize];
  auto quiet_until = std::chrono::steady_clock::now() + kQuietTime;
  while (std::chrono::steady_clock::now() < quiet_until) {
    const int got = GetQRV500Communication(answer);
    if (got < 0) break;  // the reopen reports what is wrong with the port
    if (got == 1) quiet_until = std::chrono::steady_clock::now() + kQuietTime;
    std::this_thread::sleep_for(kPollPause);
  }
  TerminateQRV500Communication();
  Open();
}

ChassisSession::~ChassisSession() { TerminateQRV500Communication(); }

}  // namespace qrv500::cli
