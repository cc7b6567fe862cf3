/*
 * Checks how the port number and two device names are read out of the window program's settings
 * text, and where that file is looked for. ParseWindowSettings works on text alone and gets one
 * case at a time; ReadWindowSettings goes to a real file, whose path depends on the environment
 * set beforehand. A refused value counts as absent, and malformed lines do not stop the reading.
 */
#include "port/window_settings.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "named_case.h"

namespace qrv500::documents {
namespace {

using qrv500::test::operator<<;

// A port that is missing or refused is nullopt, and such a device is an empty string, so the
// result does not tell the two reasons apart.
struct SettingsCase {
  const char* name;
  std::string text;
  std::optional<int> port;
  std::string com1;
  std::string com2;
};

class WindowSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(WindowSettingsTest, ReadsThePortAndTheMapping) {
  const WindowSettings settings = ParseWindowSettings(GetParam().text);
  EXPECT_EQ(settings.port, GetParam().port);
  EXPECT_EQ(settings.devices[0], GetParam().com1);
  EXPECT_EQ(settings.devices[1], GetParam().com2);
}

// The first cases are files as the window program's settings write them.
INSTANTIATE_TEST_SUITE_P(
    Files, WindowSettingsTest,
    ::testing::Values(
        SettingsCase{"AsWritten",
                     "[Comm]\nCOM1=tcp://[::1]:4001\nCOM2=/dev/ttyUSB0\nPort=1\n\n"
                     "[Recent%20File%20List]\nFile1=/x.521\n",
                     1, "tcp://[::1]:4001", "/dev/ttyUSB0"},
        SettingsCase{"QuotedWithEscapes", "[Comm]\nCOM2=\"/dev/serial/by-id/a b,c;d=e\\\"f\\\\g\"\n",
                     std::nullopt, "", "/dev/serial/by-id/a b,c;d=e\"f\\g"},
        SettingsCase{"WindowsLineEnds", "[Comm]\r\nPort=3\r\nCOM1=/dev/ttyS4\r\n", 3, "/dev/ttyS4", ""},
        SettingsCase{"OtherSectionsKeysAreNotTheLines", "[Window]\nPort=2\nCOM1=/dev/x\n[Comm]\nCOM2=/dev/y\n",
                     std::nullopt, "", "/dev/y"},
        SettingsCase{"PortOutOfRange", "[Comm]\nPort=4\n", std::nullopt, "", ""},
        SettingsCase{"NoPortChosenYet", "[Comm]\nPort=-1\n", std::nullopt, "", ""},
        SettingsCase{"PortNotANumber", "[Comm]\nPort=1x\n", std::nullopt, "", ""},
        SettingsCase{"TypedValue", "[Comm]\nCOM1=@Variant(\\0\\0\\0\\x7f)\nPort=@Invalid()\n", std::nullopt, "", ""},
        SettingsCase{"ControlCharacterInADevice", std::string("[Comm]\nCOM1=/dev/tty\x1b[2J\n"), std::nullopt, "", ""},
        SettingsCase{"UnknownEscape", "[Comm]\nCOM1=\"/dev/\\x41\"\n", std::nullopt, "", ""},
        SettingsCase{"StrayQuote", "[Comm]\nCOM1=/dev/a\"b\n", std::nullopt, "", ""},
        SettingsCase{"BrokenLines", "[Comm\nPort\n=2\n[Comm]\n=\nCOM1=/dev/z\n", std::nullopt, "/dev/z", ""},
        SettingsCase{"Empty", "", std::nullopt, "", ""}),
    qrv500::test::CaseName());

// The steps build on each other: the first read finds no file, the second a valid one and the
// third an oversized one.
TEST(WindowSettingsFile, IsFoundThroughTheConfigurationHomeAndBounded) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("qrv500-settings-" + std::to_string(::getpid()));
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  EXPECT_EQ(WindowSettingsPath(), folder / "Quillfern Technologies" / "Kelvora QRV-500.conf");
  EXPECT_FALSE(ReadWindowSettings().port);  // no file

  std::filesystem::create_directories(WindowSettingsPath().parent_path());
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // next read.
  std::ofstream(WindowSettingsPath()) << "[Comm]\nPort=2\n";
  EXPECT_EQ(ReadWindowSettings().port, 2);

  // Larger than the window program ever writes: not its file.
  std::ofstream(WindowSettingsPath()) << "[Comm]\nPort=2\n" << std::string(100000, '#') << "\n";
  // Port=2 still stands at the top of the file, so an absent port shows that the whole file was
  // refused, not cut short at a limit.
  EXPECT_FALSE(ReadWindowSettings().port);

  // A relative configuration home is no place to look: the home's .config is.
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  ::setenv("HOME", folder.c_str(), 1);
  EXPECT_EQ(WindowSettingsPath(), folder / ".config" / "Quillfern Technologies" / "Kelvora QRV-500.conf");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qrv500::documents
