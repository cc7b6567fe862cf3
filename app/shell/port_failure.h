// Why a port did not open, in words for the "Error Initializing COM port" box: the
// device, the status text, the system's reason, and for a device that refused the
// user, the group that would let the user in.
#pragma once

#include <QString>

namespace kelvo {

// What a failed open left behind.
struct PortFailure {
  int port;          // the COM index asked for; -1 for none
  QString device;    // what that index opens
  int status;        // the open's status code
  int system_error;  // errno after the open (0: no reason known)
};

// The group that owns device (a path), such as "dialout"; empty for anything else, such
// as a network line, or a device that is not there.
QString DeviceGroup(const QString& device);

// The box's detail. group: the device's, for the advice on a refused permission.
QString DescribePortFailure(const PortFailure& failure, const QString& group);

}  // namespace kelvo
