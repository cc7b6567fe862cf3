// The platform part of a port: a terminal device opened raw, exclusive and non-blocking.
#pragma once

#include <string>

#include "comm_port.h"
#include "comm_port_device.h"

namespace qrv500::link {

// Opens the terminal device at path into port.device (which must exist) and prepares,
// but does not apply, the raw line settings. Returns port.status: 0, -14 for a missing
// device, -3 when it is open elsewhere, -1 for other failures. On
// failure no descriptor stays open.
int OpenSerialDevice(CommPort& port, const std::string& path);

// The operations of a port whose device is open.
extern const CommOperations kSerialDeviceOperations;

}  // namespace qrv500::link
