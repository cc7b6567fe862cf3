/*
 * Runs the command-line tool for tests inside a temporary folder and reads or writes the files it
 * works on. SetUp must come first, since the paths, the settings and the tool's environment all
 * hang on the folder it makes; TearDown removes that folder. The three ways of running the tool
 * share one command builder and differ in the standard input and output they hand to RunProgram.
 */
#include "tool_fixture.h"

#include <stdlib.h>

#include <fstream>

namespace qrv500::cli::test {

void ToolFixture::SetUp() {
  // mkdtemp overwrites the X's in place, so it needs a writable string, which then holds the
  // folder's real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "qrv500-cli-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  // The tool reads the window program's settings: never the user's own.
  ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  // Nor the user's journal.
  ::setenv("XDG_STATE_HOME", (folder_ / "state").c_str(), 1);
  ::unsetenv("KELVO500_JOURNAL");
}

void ToolFixture::WriteWindowSettings(const std::string& text) const {
  const auto folder = folder_ / "config" / "Quillfern Technologies";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Kelvora QRV-500.conf") << text;
}

void ToolFixture::TearDown() {
  // The error code keeps a failed removal from throwing out of the teardown.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> ToolFixture::ToolCommand(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), QRV500_TOOL_PATH);
  // Left empty, device_ adds nothing, so a test may give its own --device.
  if (!device_.empty()) arguments.insert(arguments.end(), {"--device", device_});
  return arguments;
}

ProgramResult ToolFixture::Tool(std::vector<std::string> arguments) const {
  return RunProgram(ToolCommand(std::move(arguments)));
}

ProgramResult ToolFixture::ToolReading(const std::string& input_name, std::vector<std::string> arguments) const {
  return RunProgram(ToolCommand(std::move(arguments)), PathOf(input_name));
}

ProgramResult ToolFixture::ToolWritingTo(const std::string& output, std::vector<std::string> arguments) const {
  return RunProgram(ToolCommand(std::move(arguments)), "/dev/null", output);
}

Json ToolFixture::ReadJson(const std::string& name) const {
  std::ifstream in(folder_ / name);
  return Json::parse(in);
}

void ToolFixture::WriteJson(const std::string& name, const Json& json) const {
  std::ofstream(folder_ / name) << json.dump(2);
}

std::string Describe(const ProgramResult& result) {
  return "exit " + std::to_string(result.exit_code) + "\nstdout:\n" + result.out + "stderr:\n" + result.err;
}

}  // namespace qrv500::cli::test
