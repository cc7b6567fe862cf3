#include "device_name.h"

#include <cstdlib>

namespace qrv500::link {

std::string DeviceName(int port_index) {
  const std::string variable = "QRV500_COM" + std::to_string(static_cast<long long>(port_index) + 1);
  const char* named = std::getenv(variable.c_str());
  if (named != nullptr && *named != '\0') return named;
  return "/dev/ttyS" + std::to_string(port_index);
}

}  // namespace qrv500::link
