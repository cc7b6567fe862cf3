// Opening a serial device as the chassis expects it: raw bytes, 9600 baud, 8N1, DTR and
// RTS on, no flow control.
#pragma once

#include <string>

#include "unique_fd.h"

namespace qrv500::cli {

using sim::UniqueFd;

// Throws ToolError (operation failed) naming the device and the reason.
UniqueFd OpenChassisLine(const std::string& device_path);

// Makes a terminal pass bytes unchanged (no echo, no line editing).
void MakeRaw(int fd);

}  // namespace qrv500::cli
