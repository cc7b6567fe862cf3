/*
 * Checks what ExamineDevice tells of a device's group and permissions. The fixture makes an
 * ordinary file named like a serial port in a folder of its own; the tests change its mode, reach
 * it through a link, or ask for names that give no answer. The folder's name carries the process
 * number, so test programs running side by side do not share it.
 */
#include "port/device_access.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace qrv500::documents {
namespace {

class DeviceAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("device-access-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    device_ = (folder_ / "ttyUSB0").string();
    std::ofstream(device_).put('\0');
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
  std::string device_;
};

TEST_F(DeviceAccessTest, TellsWhetherTheGroupMayReadAndWrite) {
  struct Case {
    mode_t mode;
    bool group_read_write;
  };
  // Both group bits are needed: 0660 has read (040) and write (020), while 0640 and 0620 have one
  // each.
  const Case cases[] = {{0660, true}, {0670, true}, {0600, false}, {0640, false}, {0620, false}, {0, false}};
  const group* own = ::getgrgid(::getegid());
  // A group number without an entry gives null.
  ASSERT_NE(own, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(::chmod(device_.c_str(), c.mode), 0);
    const DeviceAccess access = ExamineDevice(device_);
    EXPECT_TRUE(access.known);
    EXPECT_EQ(access.group_read_write, c.group_read_write);
    EXPECT_TRUE(access.user_in_group);  // a file this test made has the test's own group
    EXPECT_EQ(access.group, own->gr_name);
  }
}

TEST_F(DeviceAccessTest, FollowsASymbolicLinkToItsDevice) {
  ASSERT_EQ(::chmod(device_.c_str(), 0660), 0);
  const std::string link = (folder_ / "chassis").string();
  std::filesystem::create_symlink(device_, link);
  EXPECT_TRUE(ExamineDevice(link).group_read_write);
}

TEST_F(DeviceAccessTest, NothingIsKnownOfAMissingDeviceOrANetworkLine) {
  // The last name is the device's file name without its folder, and nothing is known of it either.
  for (const std::string& name : {(folder_ / "missing").string(), std::string("tcp://lab:4001"),
                                 std::string("ttyUSB0")}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ExamineDevice(name).known);
  }
}

}  // namespace
}  // namespace qrv500::documents
