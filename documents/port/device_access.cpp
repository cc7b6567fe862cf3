/*
 * Collects what a refused open needs explained: the device's group permissions from stat, the
 * group's name, and whether this process runs with that group.
 */
#include "port/device_access.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace qrv500::documents {

namespace {

constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
constexpr std::size_t kGroupEntryRoom = 16384;

std::string GroupName(gid_t gid) {
  std::vector<char> room(kGroupEntryRoom);
  group entry{};
  group* found = nullptr;
  // A group without an entry gives result 0 and a null found, so both are tested before the number
  // stands in for the name.
  if (::getgrgid_r(gid, &entry, room.data(), room.size(), &found) != 0 || found == nullptr)
    return std::to_string(gid);
  return found->gr_name;
}

bool RunsWithGroup(gid_t gid) {
  // Asked first because the system need not include the effective group in the getgroups list.
  // Both describe the running process, so a membership added since login does not show yet.
  if (::getegid() == gid) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

}  // namespace

DeviceAccess ExamineDevice(const std::string& device) {
  struct stat found{};
  if (!device.starts_with('/') || ::stat(device.c_str(), &found) != 0) return {};
  return {.known = true,
          .group_read_write = (found.st_mode & kGroupReadWrite) == kGroupReadWrite,
          .user_in_group = RunsWithGroup(found.st_gid),
          .group = GroupName(found.st_gid)};
}

}  // namespace qrv500::documents
