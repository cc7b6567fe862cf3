// The device path of a port index.
#pragma once

#include <string>

namespace qrv500::link {

// port_index >= 0. The device set for it by SetPortDevice, else its variable's or its
// default (com_port_device.h).
std::string DeviceName(int port_index);

// What DeviceName gives port_index from now on; an empty device gives it back to its
// variable and default.
void SetPortDevice(int port_index, std::string device);

}  // namespace qrv500::link
