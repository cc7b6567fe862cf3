// Why a port did not open, in words for the "Error Initializing COM port" box: the
// device, the status text, and for a device that refused the user, the group that
// would let the user in.
#pragma once

#include <QString>

namespace kelvo {

struct DeviceAccess {
  bool permission_denied = false;  // the device exists but refuses this user
  QString group;                   // the device's group, such as "dialout"
};

// Looks at device (a path; anything else, such as a network line, is left alone).
DeviceAccess InspectDevice(const QString& device);

// The box's detail for a failed open of port index port on device.
QString DescribePortFailure(int port, const QString& device, int status, const DeviceAccess& access);

}  // namespace kelvo
