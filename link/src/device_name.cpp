/*
 * Resolves a port index to a device name: an entry in the process-wide map wins, and the
 * environment rules apply only without one. Setting an empty name erases the entry, so a found
 * entry is usable as it stands.
 */
#include "device_name.h"

#include <map>

#include "com_port_device.h"

namespace qrv500::link {

namespace {

// Process-wide, like the rest of the link's state.
std::map<int, std::string>& SetDevices() {
  static std::map<int, std::string> devices;
  return devices;
}

}  // namespace

std::string DeviceName(int port_index) {
  const auto& devices = SetDevices();
  if (const auto set = devices.find(port_index); set != devices.end()) return set->second;
  return EnvironmentComPortDevice(port_index);
}

void SetPortDevice(int port_index, std::string device) {
  if (device.empty())
    SetDevices().erase(port_index);
  else
    SetDevices()[port_index] = std::move(device);
}

}  // namespace qrv500::link
