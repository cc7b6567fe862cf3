// autozero and autozero-reset against a simulated chassis whose calibration results
// the test sets, run as a user runs the tool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "simulated_chassis.h"
#include "tool_fixture.h"

namespace qrv500::cli::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kBoard = 2;
// A calibration result that the tool reports as "Macro Zero Abort"; the simulator test below uses
// 4, which gives "Micro Zero Abort".
constexpr std::uint8_t kMacroZeroAbort = 3;

// Gives each test its own simulated chassis with one 531 module and a document addressed to that
// module. Tests set the module's behaviour before running the tool and read its counters
// afterwards, each time through With.
class CliAutoZero : public ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    // Chassis 0, board 2, model 531; the board has to agree with kBoard, which addresses the
    // document and looks up the module.
    chassis_.emplace("0:2=531");
    device_ = chassis_->DevicePath();
    document_ = PathOf("gage.531");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // document.
    ASSERT_EQ(Tool({"new", "531", "--board", std::to_string(kBoard), "-o", document_}).exit_code, 0);
  }

  sim::Module& Module(sim::Chassis& chassis) { return *chassis.ModuleAt(0, kBoard); }

  // What the tool says first of the line it opens.
  std::string LineOpened() const { return "COM1 (index 0): " + device_ + " (--device)\n"; }

  // The channels whose calibration was started, in order. The list is copied out inside With, so
  // the caller holds no reference into the chassis.
  std::vector<int> Starts() {
    std::vector<int> starts;
    chassis_->With([&](sim::Chassis& chassis) { starts = Module(chassis).AutoZeroStarts(); });
    return starts;
  }

  // Optional because the chassis is only made in SetUp; it is destroyed with the fixture, after
  // the test's last tool run.
  std::optional<qrv500::test::SimulatedChassis> chassis_;
  std::string document_;
};

TEST_F(CliAutoZero, ChannelsInTheOrderGiven) {
  // The order 2,0 is neither ascending nor the document's, so a tool that sorted the channels
  // would fail here. The options also come before the document, while the next test puts them
  // after it.
  const auto result = Tool({"autozero", "--channels", "2,0", document_});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_EQ(result.out, "Automatic Zero Calibration Complete\n");
  EXPECT_EQ(result.err,
            LineOpened() +
            "Automatic Zero Calibration Channel 2 in progress\n"
            "Automatic Zero Calibration Channel 0 in progress\n");
  EXPECT_THAT(Starts(), ElementsAre(2, 0));
}

TEST_F(CliAutoZero, FailingChannelEndsTheProcedure) {
  chassis_->With([this](sim::Chassis& chassis) {
    // Channel 1 reports busy for one poll and then fails, so the failure comes from polling and
    // not from the start command. Channel 0 completes before it, and channel 3 is never reached.
    Module(chassis).SetAutoZero(1, {.busy_polls = 1, .result = kMacroZeroAbort});
  });
  const auto result = Tool({"autozero", document_, "--channels", "0,1,3"});
  EXPECT_EQ(result.exit_code, 1) << Describe(result);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            LineOpened() +
            "Automatic Zero Calibration Channel 0 in progress\n"
            "Automatic Zero Calibration Channel 1 in progress\n"
            "AUTOMATIC ZERO CALIBRATION ERROR: Macro Zero Abort [Channel 1]\n");
  EXPECT_THAT(Starts(), ElementsAre(0, 1)) << "channel 3 must not be started";
}

// With --json: one object per channel run, the failing one last, and the exit status
// as without it.
TEST_F(CliAutoZero, JsonGivesOneResultPerChannel) {
  chassis_->With([this](sim::Chassis& chassis) {
    Module(chassis).SetAutoZero(3, {.busy_polls = 0, .result = kMacroZeroAbort});
  });
  // One expected JSON object. A channel of nullopt means that the object must have no "channel"
  // key, as for the reset, which covers all channels at once.
  struct Expected {
    std::optional<int> channel;
    bool ok;
    std::string text;
  };
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::vector<Expected> results;
  };
  const std::string complete = "Automatic Zero Calibration Complete";
  // Channel 3 is the failing one. In the second case 1 completes, 3 fails and 0 is not run, so
  // three requested channels give two objects and exit status 1.
  const Case cases[] = {
      {{"autozero", document_, "--channels", "2,0", "--json"}, 0, {{2, true, complete}, {0, true, complete}}},
      {{"autozero", document_, "--channels", "1,3,0", "--json"},
       1,
       {{1, true, complete}, {3, false, "AUTOMATIC ZERO CALIBRATION ERROR: Macro Zero Abort"}}},
      {{"autozero-reset", document_, "--json"}, 0, {{std::nullopt, true, "Automatic Zero All Channels Reset Complete"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const auto result = Tool(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << Describe(result);
    const Json results = Json::parse(result.out);
    // Must be fatal: the loop below indexes the parsed array by the expected count.
    ASSERT_EQ(results.size(), c.results.size()) << result.out;
    for (std::size_t i = 0; i < c.results.size(); ++i) {
      const Json& one = results[i];
      EXPECT_EQ(one["chassis"], 0);
      EXPECT_EQ(one["board"], kBoard);
      // The key's presence is checked by itself, since value() with its default of -1 cannot tell
      // a missing channel from one given as -1. Indexing a const object with [] would need the key
      // to exist.
      EXPECT_EQ(one.contains("channel"), c.results[i].channel.has_value());
      EXPECT_EQ(one.value("channel", -1), c.results[i].channel.value_or(-1));
      EXPECT_EQ(one["status"] == 0, c.results[i].ok) << one.dump();
      EXPECT_EQ(one["status_text"], c.results[i].text);
    }
  }
}

// As a user without the in-process chassis sets a failing channel: through the
// simulator that --simulate starts.
class CliAutoZeroSimulated : public ToolFixture {};

TEST_F(CliAutoZeroSimulated, SimulatorOptionSetsAFailingChannel) {
  const std::string document = PathOf("gage.531");
  ASSERT_EQ(Tool({"new", "531", "--board", std::to_string(kBoard), "-o", document}).exit_code, 0);
  // The option reads chassis 0, board 2, channel 1, result 4. Channel 1 therefore fails and
  // channel 3, though requested, must not appear in the progress texts.
  const auto result = Tool({"autozero", document, "--channels", "1,3", "--simulate", "--sim-option",
                            "auto-zero=0:" + std::to_string(kBoard) + ":1=4"});
  EXPECT_EQ(result.exit_code, 1) << Describe(result);
  EXPECT_THAT(result.err, HasSubstr("Automatic Zero Calibration Channel 1 in progress\n"
                                    "AUTOMATIC ZERO CALIBRATION ERROR: Micro Zero Abort [Channel 1]\n"));
  EXPECT_THAT(result.err, Not(HasSubstr("Channel 3")));
}

// The document's own selection is made by exporting it to JSON, setting auto_zero on channels 1
// and 3, and importing the result as a new document. Without --channels, exactly those two must be
// started.
TEST_F(CliAutoZero, WithoutChannelsTheDocumentsChoice) {
  Json json;
  ASSERT_EQ(Tool({"export", document_, "-o", PathOf("gage.json")}).exit_code, 0);
  json = ReadJson("gage.json");
  json["channels"][1]["auto_zero"] = 1;
  json["channels"][3]["auto_zero"] = 1;
  WriteJson("chosen.json", json);
  const std::string chosen = PathOf("chosen.531");
  ASSERT_EQ(Tool({"import", PathOf("chosen.json"), "-o", chosen}).exit_code, 0);

  // Standard error must be entirely empty, so --quiet also holds back the line naming the opened
  // port, which the other tests expect there.
  const auto result = Tool({"autozero", chosen, "--quiet"});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_EQ(result.out, "Automatic Zero Calibration Complete\n");
  EXPECT_EQ(result.err, "") << "--quiet keeps the progress texts back";
  EXPECT_THAT(Starts(), ElementsAre(1, 3));
}

TEST_F(CliAutoZero, Reset) {
  const auto result = Tool({"autozero-reset", document_});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_EQ(result.out, "Automatic Zero All Channels Reset Complete\n");
  // The module's own count shows that one reset command was carried out, which the success text
  // alone would not prove.
  int resets = 0;
  chassis_->With([&](sim::Chassis& chassis) { resets = Module(chassis).AutoZeroResets(); });
  EXPECT_EQ(resets, 1);
}

TEST_F(CliAutoZero, ResetWithAChassisThatDoesNotAnswer) {
  // Dropping every answer leaves the tool to run into its time-out, which must end in exit status
  // 1 with nothing on standard output.
  chassis_->With([](sim::Chassis& chassis) { chassis.SetFaults({.drop_every = 1}); });
  const auto result = Tool({"autozero-reset", document_});
  EXPECT_EQ(result.exit_code, 1) << Describe(result);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, LineOpened() + "QRV-500 COMMUNICATION ERROR: Timeout\n");
}

TEST_F(CliAutoZero, LogMarksWhatIsWrongOnTheLine) {
  using namespace std::chrono_literals;
  struct LineCase {
    const char* name;
    sim::Faults faults;
    int exit_code;
    const char* remark;  // nullptr: every frame whole
  };
  // Noise is skipped and the command still succeeds; a bad CRC on every answer makes it fail; an
  // answer sent in four parts 20 ms apart is put together and succeeds without a remark.
  const LineCase cases[] = {
      {"noise before the answer", {.noise_bytes = 2}, 0, "(not a frame)"},
      {"answer with a bad CRC", {.bad_crc_every = 1}, 1, "(bad CRC)"},
      {"answer in pieces", {.split_parts = 4, .split_gap = 20ms}, 0, nullptr},
  };
  for (const LineCase& line : cases) {
    SCOPED_TRACE(line.name);
    // All rows share one chassis. Each sets a complete Faults value, so a fault from the row
    // before does not linger.
    chassis_->With([&](sim::Chassis& chassis) { chassis.SetFaults(line.faults); });
    const auto result = Tool({"autozero-reset", document_, "--log"});
    EXPECT_EQ(result.exit_code, line.exit_code) << Describe(result);
    if (line.remark) {
      EXPECT_THAT(result.err, HasSubstr(line.remark));
    } else {
      // The opening line has parentheses of its own, "(index 0)" and "(--device)", and is cut off
      // before looking for one that would start a remark.
      EXPECT_THAT(result.err.substr(LineOpened().size()), Not(HasSubstr("(")));
      EXPECT_THAT(result.err, HasSubstr("<-- 9B 00 02 18 C2 00"));  // the reset's answer, whole
    }
  }
}

}  // namespace
}  // namespace qrv500::cli::test
