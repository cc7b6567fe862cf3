// A line that goes away while the tool uses it: the message says so in plain words and
// what was already done stays on screen; a port that cannot be opened still gives a
// script JSON when it asked for JSON.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../link/loopback_listener.h"
#include "child_process.h"
#include "filled_documents.h"
#include "named_case.h"
#include "simulator_process.h"
#include "status_messages.h"
#include "tool_fixture.h"

namespace qrv500::cli::test {
namespace {

using namespace std::chrono_literals;
using qrv500::test::operator<<;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr auto kToolTime = 20s;

// A chassis slow enough to be taken away between two answers.
class CliLostLine : public ToolFixture {
 protected:
  // Behind a link in the test's folder, which goes with the chassis: a bare pty's number
  // may be another test's chassis by the time the tool opens the line again.
  void StartChassis(const std::string& rack) {
    device_ = PathOf("ttyUSB0");
    std::string error;
    simulator_ =
        sim::SimulatorProcess::Start(QRV500_SIM_PATH, {"--rack", rack, "--latency", "150", "--link", device_}, error);
    ASSERT_TRUE(simulator_) << error;
  }

  // Runs the tool until its standard error shows `sign`, ends the chassis, and waits
  // for the tool's end.
  ProgramResult ToolLosingTheLineAt(const std::vector<std::string>& arguments, const std::string& sign) {
    ChildProcess tool(ToolCommand(arguments));
    EXPECT_TRUE(tool.WaitForErrorText(sign, kToolTime)) << sign;
    simulator_.reset();
    return tool.Finish();
  }

  // A chassis behind a link in the test's folder, which answers each question 0.9 s
  // late: time enough to put another in its place while the tool waits.
  void StartChassisBehindLink(const std::string& rack) {
    device_ = PathOf("ttyUSB0");
    std::string error;
    simulator_ =
        sim::SimulatorProcess::Start(QRV500_SIM_PATH, {"--rack", rack, "--latency", "900", "--link", device_}, error);
    ASSERT_TRUE(simulator_) << error;
  }

  // Another chassis takes the link, then the first one ends: the tool's line has gone,
  // and a device is back at its path.
  void ReplaceChassis(const std::string& rack, std::vector<std::string> options = {}) {
    options.insert(options.end(), {"--rack", rack, "--link", device_});
    std::string error;
    replacement_ = sim::SimulatorProcess::Start(QRV500_SIM_PATH, options, error);
    ASSERT_TRUE(replacement_) << error;
    simulator_.reset();
  }

  std::unique_ptr<sim::SimulatorProcess> simulator_;
  std::unique_ptr<sim::SimulatorProcess> replacement_;
};

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

struct LostModuleCase {
  const char* name;
  const char* command;
  const char* sign;  // what the tool says as it starts on the module
};

class CliLostModuleLine : public CliLostLine, public ::testing::WithParamInterface<LostModuleCase> {};

TEST_P(CliLostModuleLine, SaysTheDeviceHasGone) {
  StartChassis("0:0=521");
  const std::string document = PathOf("rig.521");
  ASSERT_EQ(Tool({"new", "521", "-o", document}).exit_code, 0);
  const auto result = ToolLosingTheLineAt({GetParam().command, document}, GetParam().sign);
  EXPECT_EQ(result.exit_code, 1) << Describe(result);
  EXPECT_THAT(result.err, HasSubstr("The device " + device_ + " has gone.\n"));
  // Opened again in vain before the loss is told, and told once.
  EXPECT_EQ(Occurrences(result.err, "has gone"), 1u) << result.err;
  EXPECT_THAT(result.err, Not(HasSubstr("Status ")));
}

INSTANTIATE_TEST_SUITE_P(Commands, CliLostModuleLine,
                         ::testing::Values(LostModuleCase{"Program", "program", "programming the 521"},
                                           LostModuleCase{"Verify", "verify", "reading the 521"}),
                         qrv500::test::CaseName());

// DOC: a 531 document that a fresh chassis matches; FILLED: one that differs from it in
// every field; OUT: a new file.
struct SwappedDeviceCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* sign;   // said as the tool starts on the module
  bool repeated;      // the command runs once more on the new chassis
  const char* holds;  // the document that the new chassis matches then
};

class CliSwappedDevice : public CliLostLine, public ::testing::WithParamInterface<SwappedDeviceCase> {};

// The device at the line's path is swapped while the command waits for an answer. A
// command that can be repeated from its start runs once more on the new device; the
// automatic zero is not started over, and the loss is told once.
TEST_P(CliSwappedDevice, RepeatsWhatCanBeRepeated) {
  const std::map<std::string, std::string> files{
      {"DOC", PathOf("rig.531")}, {"FILLED", PathOf("filled.531")}, {"OUT", PathOf("read.531")}};
  ASSERT_TRUE(documents::test::FilledDocument(531)->OnSaveDocument(files.at("FILLED")).ok());
  {
    std::string error;
    const auto fresh = sim::SimulatorProcess::Start(QRV500_SIM_PATH, {"--rack", "0:0=531", "--baud", "0"}, error);
    ASSERT_TRUE(fresh) << error;
    ASSERT_EQ(Tool({"read", "531", "-o", files.at("DOC"), "--device", fresh->DevicePath(), "-q"}).exit_code, 0);
  }
  StartChassisBehindLink("0:0=531");
  std::vector<std::string> arguments = GetParam().arguments;
  for (std::string& argument : arguments)
    if (files.count(argument)) argument = files.at(argument);
  ChildProcess tool(ToolCommand(arguments));
  ASSERT_TRUE(tool.WaitForErrorText(GetParam().sign, kToolTime)) << GetParam().sign;
  ReplaceChassis("0:0=531");
  const ProgramResult result = tool.Finish();
  if (!GetParam().repeated) {
    EXPECT_EQ(result.exit_code, 1) << Describe(result);
    EXPECT_EQ(Occurrences(result.err, "The device " + device_ + " has gone.\n"), 1u) << result.err;
    return;
  }
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_THAT(result.err, Not(HasSubstr("has gone")));
  // A repeated program wrote all of it on the new chassis.
  const ProgramResult holds = Tool({"verify", files.at(GetParam().holds), "--chassis", "0", "--board", "0"});
  EXPECT_EQ(holds.exit_code, 0) << Describe(holds);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliSwappedDevice,
    ::testing::Values(
        SwappedDeviceCase{"Program", {"program", "FILLED", "--chassis", "0", "--board", "0"}, "programming the 531",
                          true, "FILLED"},
        SwappedDeviceCase{"Read", {"read", "531", "-o", "OUT"}, "reading the 531", true, "OUT"},
        SwappedDeviceCase{"Verify", {"verify", "DOC"}, "reading the 531", true, "DOC"},
        SwappedDeviceCase{"AutoZeroReset", {"autozero-reset", "DOC"}, "(--device)", true, "DOC"},
        SwappedDeviceCase{"AutoZero", {"autozero", "DOC", "--channels", "0"}, "Channel 0 in progress", false,
                          "DOC"}),
    qrv500::test::CaseName());

TEST_F(CliLostLine, ScanKeepsTheBoardsFoundBeforeTheLoss) {
  StartChassis("0:0=521,0:1=531");
  const auto result = ToolLosingTheLineAt({"scan", "--last-board", "15"}, "asking board 3 of 15");
  EXPECT_EQ(result.exit_code, 1) << Describe(result);
  EXPECT_THAT(result.out, HasSubstr("Board  Model  Module\n"
                                    "0      521    QRV-521 Multi-channel Low-pass Filter\n"
                                    "1      531    QRV-531 Multi-channel Strain Gage Controller\n"
                                    "2      -      empty\n"));
  EXPECT_THAT(result.err, HasSubstr(": The device " + device_ + " has gone.\n"));
}

// Found gone and opened again, the line meets a chassis that does not answer: that is
// what the scan tells, not a line that has gone.
TEST_F(CliLostLine, ScanOnALineOpenedAgainTellsWhatItMeetsThere) {
  StartChassisBehindLink("0:0=521");
  ChildProcess tool(ToolCommand({"scan", "--last-board", "3"}));
  ASSERT_TRUE(tool.WaitForErrorText("asking board 1 of 3", kToolTime));
  ReplaceChassis("0:0=521", {"--drop-every", "1"});
  const ProgramResult result = tool.Finish();
  EXPECT_EQ(result.exit_code, 1) << Describe(result);
  EXPECT_THAT(result.err, HasSubstr("board 1: " + documents::StatusText(-43)));
  EXPECT_THAT(result.err, Not(HasSubstr("has gone")));
}

// A peer that sends the start of an answer and closes the connection, and takes no
// other: the tool's connection again is refused.
class HalfFramePeer {
 public:
  HalfFramePeer() : listener_(qrv500::test::ListenOnLoopback(port_)), thread_([this] { Serve(); }) {}
  ~HalfFramePeer() { thread_.join(); }
  std::string LineName() const { return "tcp://127.0.0.1:" + std::to_string(port_); }

 private:
  void Serve() {
    pollfd waiting{listener_, POLLIN, 0};
    const bool called = ::poll(&waiting, 1, static_cast<int>(std::chrono::milliseconds(kToolTime).count())) > 0;
    const int peer = called ? ::accept(listener_, nullptr, nullptr) : -1;
    ::close(listener_);
    if (peer < 0) return;
    std::array<unsigned char, 64> request{};
    pollfd asked{peer, POLLIN, 0};
    if (::poll(&asked, 1, static_cast<int>(std::chrono::milliseconds(kToolTime).count())) > 0 &&
        ::read(peer, request.data(), request.size()) > 0) {
      const std::array<unsigned char, 3> start{155, request[1], request[2]};
      static_cast<void>(::write(peer, start.data(), start.size()));
    }
    ::close(peer);
  }

  std::uint16_t port_ = 0;
  int listener_;
  std::thread thread_;
};

TEST_F(CliLostLine, AFarEndThatClosesMidFrameIsNamed) {
  const std::string document = PathOf("rig.521");
  ASSERT_EQ(Tool({"new", "521", "-o", document}).exit_code, 0);
  HalfFramePeer peer;
  device_ = peer.LineName();
  const auto result = Tool({"program", document});
  EXPECT_EQ(result.exit_code, 1) << Describe(result);
  EXPECT_THAT(result.err, HasSubstr("The far end of " + device_ + " closed the connection.\n"));
  EXPECT_THAT(result.err, Not(HasSubstr("General")));
}

struct JsonFailureCase {
  const char* name;
  std::vector<std::string> arguments;  // "DOC" stands for a 521 document of the test
  int exit_code;
  const char* error;  // the start of the error's text
};

class CliJsonFailure : public ToolFixture, public ::testing::WithParamInterface<JsonFailureCase> {};

TEST_P(CliJsonFailure, PrintsAnObjectWithTheError) {
  const std::string document = PathOf("rig.521");
  ASSERT_EQ(Tool({"new", "521", "-o", document}).exit_code, 0);
  std::vector<std::string> arguments = GetParam().arguments;
  for (std::string& argument : arguments)
    if (argument == "DOC") argument = document;
  const auto result = Tool(arguments);
  EXPECT_EQ(result.exit_code, GetParam().exit_code) << Describe(result);
  const Json json = Json::parse(result.out);
  EXPECT_THAT(json.at("error").get<std::string>(), ::testing::StartsWith(GetParam().error));
  EXPECT_EQ(json.at("exit_status"), GetParam().exit_code);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliJsonFailure,
    ::testing::Values(
        JsonFailureCase{"ScanOfAMissingDevice", {"scan", "--json", "--device", "/nonexistent/tty"}, 1,
                        "Cannot open COM1 (/nonexistent/tty): no such device."},
        JsonFailureCase{"VerifyOfAMissingDevice", {"verify", "DOC", "--json", "--device", "/nonexistent/tty"}, 1,
                        "Cannot open COM1 (/nonexistent/tty): no such device."},
        JsonFailureCase{"ShowOfAMissingFile", {"show", "--json", "/nonexistent/rig.521"}, 2, "Cannot open"},
        // JSON is UTF-8: a name's bytes that are not become U+FFFD.
        JsonFailureCase{"ShowOfAFileNamedInOtherBytes", {"show", "--json", "/nonexistent/rig-\xff.521"}, 2,
                        "Cannot open \"/nonexistent/rig-\xef\xbf\xbd.521\""}),
    qrv500::test::CaseName());

}  // namespace
}  // namespace qrv500::cli::test
