/*
 * Checks how a port index becomes a device name: a device set by SetPortDevice comes first, then
 * the variable QRV500_COM with index + 1, then /dev/ttyS with the index itself. Both the
 * environment and the set device outlast a call, so the tests undo what they set.
 */
#include "device_name.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace qrv500::link {
namespace {

TEST(LinkDeviceName, EnvironmentNamesThePortElseTheSerialDevice) {
  struct Case {
    const char* name;
    int port_index;
    const char* variable;
    const char* value;  // null: unset
    const char* device;
  };
  // The variable counts from 1 and the device from 0, so index 2 goes with QRV500_COM3 and
  // /dev/ttyS2. For INT_MAX the variable's number is 2147483648, which an int cannot hold.
  const Case cases[] = {
      {"Com1FromVariable", 0, "QRV500_COM1", "/dev/pts/7", "/dev/pts/7"},
      {"Com4FromVariable", 3, "QRV500_COM4", "/tmp/com4", "/tmp/com4"},
      {"UnsetFallsBack", 2, "QRV500_COM3", nullptr, "/dev/ttyS2"},
      {"EmptyFallsBack", 0, "QRV500_COM1", "", "/dev/ttyS0"},
      {"HighestIndex", INT_MAX, "QRV500_COM2147483648", nullptr, "/dev/ttyS2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.value != nullptr)
      setenv(c.variable, c.value, 1);
    else
      unsetenv(c.variable);
    EXPECT_EQ(DeviceName(c.port_index), c.device);
    unsetenv(c.variable);
  }
}

TEST(LinkDeviceName, ASetDeviceWinsOverTheVariableUntilCleared) {
  setenv("QRV500_COM2", "/dev/pts/9", 1);
  SetPortDevice(1, "tcp://lab:4001");
  EXPECT_EQ(DeviceName(1), "tcp://lab:4001");
  EXPECT_EQ(DeviceName(0), "/dev/ttyS0");  // only its own index
  // An empty name clears the setting, and the variable, still set, counts again.
  SetPortDevice(1, "");
  EXPECT_EQ(DeviceName(1), "/dev/pts/9");
  unsetenv("QRV500_COM2");
  EXPECT_EQ(DeviceName(1), "/dev/ttyS1");
}

TEST(LinkDeviceName, OtherPortsVariablesDoNotCount) {
  setenv("QRV500_COM2", "/dev/pts/9", 1);
  EXPECT_EQ(DeviceName(0), "/dev/ttyS0");
  unsetenv("QRV500_COM2");
}

}  // namespace
}  // namespace qrv500::link
