// What the system lets this user do with a local device: enough to tell a user whose
// open was refused whether joining the device's group would help.
#pragma once

#include <string>

namespace qrv500::documents {

struct DeviceAccess {
  bool known = false;             // the device could be examined (not missing, not a network line)
  bool group_read_write = false;  // its group may both read and write it
  bool user_in_group = false;     // this process already runs with that group
  std::string group;              // the group's name; its number when it has none
};

// Examines device, a path (a symbolic link is followed to its device). Unknown access for
// a network line or a device that cannot be examined.
DeviceAccess ExamineDevice(const std::string& device);

}  // namespace qrv500::documents
