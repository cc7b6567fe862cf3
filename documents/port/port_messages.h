// What a user reads when the chassis port fails: why an open failed, and that a line
// which was open has gone. Each message leads with the port, the device and the
// system's reason in plain words; the status text follows unchanged.
#pragma once

#include <string>
#include <string_view>

#include "port/device_access.h"

namespace qrv500::documents {

// What a failed open left behind.
struct PortFailure {
  int port;            // the COM index asked for; -1 for none
  std::string device;  // what that index opens
  int status;          // the open's status code
  int system_error;    // errno after the open; 0 when no reason is known
  std::string far_end_report{};  // GetQRV500OpenReport after the open: what the far end set
  bool named_by_device = false;  // a line chosen by its device (a rack's): no COM index named
};

// Lines joined by '\n': the reason ("Cannot open COM2 (/dev/ttyUSB0): permission
// denied."), the status text, then advice where some would help. access: the device's,
// examined after the failure; it decides the advice on a refused permission.
std::string DescribePortFailure(const PortFailure& failure, const DeviceAccess& access);

// The reason alone, the first line of DescribePortFailure.
std::string PortFailureReason(const PortFailure& failure);

// One line for a command that found the line gone: "The device /dev/ttyUSB0 has gone.",
// or for a network line "The far end of tcp://lab:4001 closed the connection.". The
// window program shows it alone, in place of the command's status text.
std::string DescribeLostLine(std::string_view device);

// Why a line that had gone could not be opened again: a device that is still missing is
// told as the loss was (DescribeLostLine), anything else as the reason and the status
// text, on lines of their own. It stands in place of the command's status text, whose
// "General" would only contradict it.
std::string DescribeFailedReopen(const PortFailure& reopen);

}  // namespace qrv500::documents
