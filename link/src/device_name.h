// The device path of a port index.
#pragma once

#include <string>

namespace qrv500::link {

// port_index >= 0. The value of QRV500_COM<port_index + 1> when it is set and not empty
// (QRV500_COM1 names COM1), else /dev/ttyS<port_index>.
std::string DeviceName(int port_index);

}  // namespace qrv500::link
