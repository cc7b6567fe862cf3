/*
 * Checks how ChooseLine settles on a port and a device, and which source it names for the device.
 * The port comes from the options or the stored settings; the device comes from --device, then the
 * port's environment variable, then the stored mapping, then the default path. The tests change
 * the process's real environment, so the fixture clears the variables before each case.
 */
#include "line/line_choice.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include "named_case.h"

namespace qrv500::cli {
namespace {

using qrv500::test::operator<<;

struct ChoiceCase {
  const char* name;
  std::optional<int> port_option;
  std::string device_option;
  const char* environment;  // QRV500_COM2's value; nullptr: unset
  std::optional<int> stored_port;
  std::string stored_com2;
  int port;
  std::string device;
  std::string source;
};

class LineChoiceTest : public ::testing::TestWithParam<ChoiceCase> {
 protected:
  void SetUp() override {
    // Port indexes count from 0 and the variables from 1, so index 1 is cleared as QRV500_COM2.
    // Without this, a value from the developer's shell or an earlier case would decide the result.
    for (int port = 0; port < kPortCount; ++port)
      ::unsetenv(("QRV500_COM" + std::to_string(port + 1)).c_str());
  }
};

TEST_P(LineChoiceTest, TakesTheCommandLineThenTheEnvironmentThenTheSettings) {
  const ChoiceCase& c = GetParam();
  // The last argument lets setenv overwrite. A null leaves the variable unset, whereas "" sets it
  // to an empty value, which is a separate case.
  if (c.environment) ::setenv("QRV500_COM2", c.environment, 1);
  CommonOptions options;
  // Port 0 is a valid choice, so port_given tells an explicit 0 from no option at all.
  options.port = c.port_option.value_or(0);
  options.port_given = c.port_option.has_value();
  options.device = c.device_option;
  documents::WindowSettings settings;
  settings.port = c.stored_port;
  // Index 1 is COM2, the only port given a mapping; cases that end on port 0 therefore fall back
  // to /dev/ttyS0.
  settings.devices[1] = c.stored_com2;
  const LineChoice choice = ChooseLine(options, settings);
  EXPECT_EQ(choice.port, c.port);
  EXPECT_EQ(choice.device, c.device);
  EXPECT_EQ(choice.source, c.source);
}

// A --device without a port option ignores the stored port: with 1 stored,
// DeviceOptionOnTheDefaultPort still expects port 0. With port option 1 over a stored 3, the
// device is looked up for port 1, so COM2's mapping applies.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineChoiceTest,
    ::testing::Values(
        ChoiceCase{"NothingAnywhere", {}, "", nullptr, {}, "", 0, "/dev/ttyS0", "the default"},
        ChoiceCase{"TheSettingsPortAndMapping", {}, "", nullptr, 1, "/dev/ttyUSB0", 1, "/dev/ttyUSB0",
                   "kelvo500's settings"},
        ChoiceCase{"TheSettingsPortWithoutAMapping", {}, "", nullptr, 1, "", 1, "/dev/ttyS1", "the default"},
        ChoiceCase{"TheEnvironmentWinsOverTheMapping", {}, "", "tcp://rig:4001", 1, "/dev/ttyUSB0", 1,
                   "tcp://rig:4001", "QRV500_COM2"},
        ChoiceCase{"AnEmptyVariableIsUnset", {}, "", "", 1, "/dev/ttyUSB0", 1, "/dev/ttyUSB0",
                   "kelvo500's settings"},
        ChoiceCase{"PortOptionWinsOverTheSettingsPortButKeepsItsMapping", 1, "", nullptr, 3, "/dev/ttyUSB0", 1,
                   "/dev/ttyUSB0", "kelvo500's settings"},
        ChoiceCase{"PortOptionZeroIsChosenToo", 0, "", nullptr, 1, "/dev/ttyUSB0", 0, "/dev/ttyS0", "the default"},
        ChoiceCase{"DeviceOptionOnTheDefaultPort", {}, "/dev/ttyACM0", "tcp://rig:4001", 1, "/dev/ttyUSB0", 0,
                   "/dev/ttyACM0", "--device"},
        ChoiceCase{"DeviceOptionOnAChosenPort", 1, "/dev/ttyACM0", nullptr, {}, "/dev/ttyUSB0", 1, "/dev/ttyACM0",
                   "--device"}),
    qrv500::test::CaseName());

TEST(LineChoiceNames, NameTheComPortAndItsIndex) {
  EXPECT_EQ(PortName(0), "COM1 (index 0)");
  EXPECT_EQ(PortName(3), "COM4 (index 3)");
}

}  // namespace
}  // namespace qrv500::cli
