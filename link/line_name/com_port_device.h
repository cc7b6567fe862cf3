// Which device a COM index opens. The link opens, and the programs name, the device of
// port index i by these rules: the device set for it (SetQRV500PortDevice), else the
// value of QRV500_COM<i+1> when it is set and not empty (QRV500_COM1 is COM1), else
// /dev/ttyS<i>. Which of those names are network lines: network_line_name.h.
#pragma once

#include <cstdlib>
#include <string>

#include "network_line_name.h"

namespace qrv500::link {

// port_index >= 0 for all three.
// "QRV500_COM1" for index 0.
inline std::string ComPortVariable(int port_index) {
  return "QRV500_COM" + std::to_string(static_cast<long long>(port_index) + 1);
}

// "/dev/ttyS0" for index 0: the device of an index that nothing names.
inline std::string DefaultComPortDevice(int port_index) {
  return "/dev/ttyS" + std::to_string(port_index);
}

// The device of an index for which no device was set: its variable's value, else the
// default.
inline std::string EnvironmentComPortDevice(int port_index) {
  const char* named = std::getenv(ComPortVariable(port_index).c_str());
  if (named != nullptr && *named != '\0') return named;
  return DefaultComPortDevice(port_index);
}

}  // namespace qrv500::link
