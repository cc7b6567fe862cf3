#include "port/port_messages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "network_line_name.h"
#include "qrv500_status.h"
#include "status_messages.h"

namespace qrv500::documents {

namespace {

// Where a reason holds for one kind of line only.
enum class LineKind { kAny, kLocal, kNetwork };

struct SystemReason {
  int error;
  LineKind kind;
  std::string_view words;
};

constexpr std::string_view kNoSuchDevice = "no such device";

// The system's reasons as a user would put them. The link leaves ENXIO for a host
// name that does not resolve, EPROTO and EPROTONOSUPPORT for a far end that would not
// set up its serial line (and EINVAL for a malformed name, whose rule is told instead).
constexpr std::array kSystemReasons{
    SystemReason{ENOENT, LineKind::kAny, kNoSuchDevice},
    SystemReason{ENOTDIR, LineKind::kAny, kNoSuchDevice},
    SystemReason{ENODEV, LineKind::kAny, kNoSuchDevice},
    SystemReason{ENXIO, LineKind::kLocal, kNoSuchDevice},
    SystemReason{ENXIO, LineKind::kNetwork, "host not found"},
    SystemReason{ENOTTY, LineKind::kLocal, "not a serial device"},
    SystemReason{EACCES, LineKind::kAny, "permission denied"},
    SystemReason{EPERM, LineKind::kAny, "permission denied"},
    SystemReason{EBUSY, LineKind::kAny, "in use by another program"},
    SystemReason{EWOULDBLOCK, LineKind::kLocal, "in use by another program"},
    SystemReason{ECONNREFUSED, LineKind::kAny, "connection refused"},
    SystemReason{EHOSTUNREACH, LineKind::kAny, "host unreachable"},
    SystemReason{ENETUNREACH, LineKind::kAny, "network unreachable"},
    SystemReason{ETIMEDOUT, LineKind::kAny, "no answer in time"},
    SystemReason{EPROTO, LineKind::kNetwork, "the far end did not set up its serial line"},
    SystemReason{EPROTONOSUPPORT, LineKind::kNetwork, "the far end offers no COM Port Control"},
};

struct StatusReason {
  int status;
  std::string_view words;
};

// Without the system's reason, what the status alone says.
constexpr std::array kStatusReasons{
    StatusReason{QRV500_STATUS_DEVICE_NOT_PRESENT, kNoSuchDevice},
    StatusReason{QRV500_STATUS_IN_USE, "in use by another program"},
    StatusReason{QRV500_STATUS_NO_MEMORY, "not enough memory"},
    StatusReason{QRV500_STATUS_GENERAL_ERROR, "the device failed or refused the line settings"},
};

struct NetworkStandIn {
  int status;
  int shown;
};

// Status texts that name serial hardware, which a network line does not have: its
// message shows the text of what the status means there.
constexpr std::array kNetworkStandIns{
    NetworkStandIn{QRV500_STATUS_DEVICE_NOT_PRESENT, QRV500_STATUS_CONNECT_FAILURE},
};

bool Applies(LineKind kind, bool network) {
  return kind == LineKind::kAny || (kind == LineKind::kNetwork) == network;
}

std::string SystemWords(int error, bool network) {
  const auto* found = std::find_if(kSystemReasons.begin(), kSystemReasons.end(),
                                   [&](const SystemReason& reason) {
                                     return reason.error == error && Applies(reason.kind, network);
                                   });
  if (found != kSystemReasons.end()) return std::string(found->words);
  std::string words = std::strerror(error);
  if (!words.empty()) words.front() = static_cast<char>(std::tolower(words.front()));
  return words;
}

std::optional<std::string> Reason(const PortFailure& failure, bool network) {
  if (network && failure.system_error == EINVAL) {
    const std::string_view rule =
        link::NetworkNameRuleText(link::ParseNetworkName(failure.device).fault);
    if (!rule.empty()) return std::string(rule);
  }
  // The far end's own account says more than "did not set up its serial line".
  if (network && failure.system_error == EPROTO && !failure.far_end_report.empty())
    return failure.far_end_report;
  if (failure.system_error != 0) return SystemWords(failure.system_error, network);
  const auto* found = std::find_if(kStatusReasons.begin(), kStatusReasons.end(),
                                   [&](const StatusReason& r) { return r.status == failure.status; });
  if (found == kStatusReasons.end()) return std::nullopt;
  return std::string(found->words);
}

std::string ReasonLine(const PortFailure& failure, bool network) {
  if (failure.port < 0) return "No COM port is selected.";
  std::string line = failure.named_by_device
                         ? "Cannot open " + failure.device
                         : "Cannot open COM" + std::to_string(failure.port + 1) + " (" + failure.device + ")";
  if (const std::optional<std::string> reason = Reason(failure, network)) line += ": " + *reason;
  return line + ".";
}

std::string StatusLine(int status, bool network) {
  const auto* stand_in = std::find_if(kNetworkStandIns.begin(), kNetworkStandIns.end(),
                                      [status](const NetworkStandIn& s) { return s.status == status; });
  if (network && stand_in != kNetworkStandIns.end()) return StatusText(stand_in->shown);
  return StatusText(status);
}

bool IsRefusedPermission(int error) { return error == EACCES || error == EPERM; }

// Joining a group helps only where the group may read and write the device and the user
// is not yet in it; a device closed to its group (mode 000, 0600) needs its owner's or an
// administrator's change instead.
std::string PermissionAdvice(const std::string& device, const DeviceAccess& access) {
  if (access.known && access.group_read_write && !access.user_in_group)
    return "You must be a member of the group \"" + access.group + "\" to use " + device +
           " (sudo usermod -aG " + access.group + " $USER, then log in again).";
  return "You may not open " + device + ".";
}

}  // namespace

std::string DescribePortFailure(const PortFailure& failure, const DeviceAccess& access) {
  const bool network = link::IsNetworkLine(failure.device);
  std::string text = ReasonLine(failure, network) + "\n" + StatusLine(failure.status, network);
  if (failure.port >= 0 && !network && IsRefusedPermission(failure.system_error))
    text += "\n" + PermissionAdvice(failure.device, access);
  return text;
}

std::string PortFailureReason(const PortFailure& failure) {
  return ReasonLine(failure, link::IsNetworkLine(failure.device));
}

std::string DescribeFailedReopen(const PortFailure& reopen) {
  const bool network = link::IsNetworkLine(reopen.device);
  if (!network && Reason(reopen, network) == kNoSuchDevice) return DescribeLostLine(reopen.device);
  return ReasonLine(reopen, network) + "\n" + StatusLine(reopen.status, network);
}

std::string DescribeLostLine(std::string_view device) {
  if (link::IsNetworkLine(device)) return "The far end of " + std::string(device) + " closed the connection.";
  return "The device " + std::string(device) + " has gone.";
}

}  // namespace qrv500::documents
