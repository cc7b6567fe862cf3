// The tool's main paths against the chassis simulator program, which keeps its modules
// from one run of the tool to the next.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document_types.h"
#include "filled_documents.h"
#include "named_case.h"
#include "simulator_tool_fixture.h"
#include "test_frames.h"
#include "tool_fixture.h"

namespace qrv500::cli::test {
namespace {

using qrv500::test::operator<<;
using ::testing::HasSubstr;
using ::testing::Not;
using documents::test::FilledDocument;

// Gives a test a document with settings of its choice: the test changes a document's JSON, and
// Imported runs the tool's import on it, so the file under test is written by the tool itself.
class CliEndToEnd : public SimulatorToolFixture {
 protected:
  // The 521 document of the test's folder that json describes, as `stem`.521.
  std::string Imported(const std::string& stem, const Json& json) {
    WriteJson(stem + ".json", json);
    const std::string document = PathOf(stem + ".521");
    const auto result = Tool({"import", PathOf(stem + ".json"), "-o", document});
    // ASSERT returns without a value and cannot be used in a function that returns a string. A
    // failed import is therefore recorded here, and the path is still handed back.
    EXPECT_EQ(result.exit_code, 0) << Describe(result);
    return document;
  }
};

// The order of the steps matters: each verify compares a file with what the last program command
// left in the module, so the edited file must differ before it is programmed and match afterwards.
TEST_F(CliEndToEnd, ProgramVerifyAndSpotAnEditedField) {
  const std::string document = PathOf("rig.521");
  auto result = Tool({"new", "521", "-o", document});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  // The exact size is pinned, so a change that adds bytes to the saved layout or drops some fails
  // here.
  EXPECT_EQ(std::filesystem::file_size(document), 204u);

  result = Tool({"show", document});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_THAT(result.out, HasSubstr("Clock 3"));
  EXPECT_THAT(result.out, HasSubstr("Elliptic"));
  EXPECT_THAT(result.out, HasSubstr("521 Parallel"));

  result = Tool({"program", document});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_EQ(result.out, "MODULE PROGRAMMED SUCCESSFULLY\n");

  result = Tool({"verify", document});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);

  ASSERT_EQ(Tool({"export", document, "-o", PathOf("rig.json")}).exit_code, 0);
  Json json = ReadJson("rig.json");
  // The 5 is a gain code and not the gain itself: verify names it below as 50, against the
  // module's gain of 1.
  json["channels"][2]["gain"] = 5;
  WriteJson("edited.json", json);
  const std::string edited = PathOf("edited.521");
  result = Tool({"import", PathOf("edited.json"), "-o", edited});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);

  // The module still holds the first document, so exactly one field differs. The difference goes
  // to standard output, the count to standard error, and the exit code is 1.
  result = Tool({"verify", edited});
  EXPECT_EQ(result.exit_code, 1) << Describe(result);
  EXPECT_EQ(result.out, "channels[2].gain: file 50, module 1\n");
  EXPECT_THAT(result.err, HasSubstr("1 field(s) of the module differ"));
  // With --json the values are strings, as in the text form, and the exit code still tells of the
  // difference.
  result = Tool({"verify", edited, "--json"});
  EXPECT_EQ(result.exit_code, 1) << Describe(result);
  EXPECT_EQ(Json::parse(result.out), Json::parse(R"([{"field": "channels[2].gain", "file": "50", "module": "1"}])"));
  // A match gives an empty array and not empty output, so a script can parse the result in either
  // case.
  result = Tool({"verify", document, "--json"});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_EQ(Json::parse(result.out), Json::array());

  // Once the edited document is programmed, the same file that failed must pass, which shows that
  // the difference lay in the module's state.
  ASSERT_EQ(Tool({"program", edited}).exit_code, 0);
  result = Tool({"verify", edited});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
}

// Channel 5 on Clock 1 reprograms the generator that channel 1 runs on, so the module
// then reports channel 5's cut-off for both; verify expects just that.
TEST_F(CliEndToEnd, VerifyOfChannelsSharingAGenerator) {
  auto document = documents::NewDocument(521);
  Json json = DocumentToJson(*document);
  // Channel 1 is left as a new document has it, so the 2000.0 read back for it at the end can come
  // only from the generator it shares with channel 5.
  json["channels"][5]["clock_source"] = 1;
  json["channels"][5]["cutoff_hz"] = 2000.0;
  const std::string shared = Imported("shared", json);
  ASSERT_EQ(Tool({"program", shared}).exit_code, 0);
  auto result = Tool({"verify", shared});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);

  // The verify above shows only that the tool expected the module's answer. Reading the module
  // into a second file shows the value itself.
  const std::string read = PathOf("read.521");
  ASSERT_EQ(Tool({"read", "521", "-o", read}).exit_code, 0);
  ASSERT_EQ(Tool({"export", read, "-o", PathOf("read.json")}).exit_code, 0);
  EXPECT_DOUBLE_EQ(ReadJson("read.json")["channels"][1]["cutoff_hz"].get<double>(), 2000.0);
}

// 3124.90 Hz reaches a VCO frequency over the top of its octave and reports 3125.65;
// 600000 Hz reports 600356.57, above what any word can be asked for. What read saves
// verifies, opens and programs the module back to the same state.
TEST_F(CliEndToEnd, ReadOfCutoffsReportedOverTheirEdgeVerifiesAndProgramsBack) {
  auto document = documents::NewDocument(521);
  Json json = DocumentToJson(*document);
  json["channels"][3]["cutoff_hz"] = 3124.90;
  json["channels"][4]["cutoff_hz"] = 600000.0;
  const std::string edges = Imported("edges", json);
  ASSERT_EQ(Tool({"program", edges}).exit_code, 0);

  const std::string read = PathOf("read.521");
  ASSERT_EQ(Tool({"read", "521", "-o", read}).exit_code, 0);
  // The file that read saved must match although its reported cut-offs, 3125.65 and 600356.57, are
  // not those that were asked for, 3124.90 and 600000.
  auto result = Tool({"verify", read});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_EQ(result.out, "the module matches " + read + "\n");

  // Programs the file that was read, then verifies the one first sent. Both passing means that
  // nothing was lost on the way through read, even for values at an edge.
  ASSERT_EQ(Tool({"program", read}).exit_code, 0);
  result = Tool({"verify", edges});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);

  // The same number means something else when it is typed in. A request for 3125.65 is reported as
  // 3125.11, while it takes a request for 3124.90 to get 3125.65. An imported 3125.65 must
  // therefore differ from the module, though the file saved by read matched it.
  json["channels"][3]["cutoff_hz"] = 3125.65;
  result = Tool({"verify", Imported("typed", json)});
  EXPECT_EQ(result.exit_code, 1) << Describe(result);
  EXPECT_EQ(result.out, "channels[3].cutoff_hz: file 3125.65 (reported as 3125.11), module 3125.65\n");
}

// Takes the settings from a document to the module and back to JSON, so one that is lost in either
// direction shows up as a difference.
TEST_F(CliEndToEnd, ReadSavesWhatTheModuleHolds) {
  // Every setting away from its "New" value, at the default rack's 531 (board 2).
  auto filled = FilledDocument(531);
  WriteJson("filled.json", DocumentToJson(*filled));
  const std::string programmed = PathOf("programmed.531");
  // The address options set the chassis and board in the imported file. The program command below
  // is given no address and finds the module by the one stored here.
  ASSERT_EQ(Tool({"import", PathOf("filled.json"), "-o", programmed, "--chassis", "0", "--board", "2"}).exit_code, 0);
  auto result = Tool({"program", programmed});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);

  const std::string read = PathOf("read.531");
  result = Tool({"read", "531", "--chassis", "0", "--board", "2", "-o", read});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_EQ(result.out, "MODULE READ SUCCESSFULLY\n");

  ASSERT_EQ(Tool({"export", read, "-o", PathOf("read.json")}).exit_code, 0);
  const Json back = ReadJson("read.json");
  const Json sent = ReadJson("filled.json");
  // Compared with the number and not with filled.json, because the board was given to import as an
  // option.
  EXPECT_EQ(back["board_number"], 2);
  EXPECT_EQ(back["coupling"], sent["coupling"]);
  EXPECT_EQ(back["output_mode"], sent["output_mode"]);
  // The fields listed are compared one by one with what was sent; the verify after the loop then
  // compares the read file with the module.
  for (std::size_t c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    for (const char* key : {"gain", "excitation", "excitation_enable", "bypass", "calibration"})
      EXPECT_EQ(back["channels"][c][key], sent["channels"][c][key]) << key;
  }
  result = Tool({"verify", read});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
}

// With --quiet the error is all that standard error may hold, so it is compared whole. The output
// file must not exist after a failed read, or it could be taken for a module's settings.
TEST_F(CliEndToEnd, ReadOfAnEmptySlotFailsAndWritesNothing) {
  const std::string read = PathOf("nothing.521");
  const auto result = Tool({"read", "521", "--board", "9", "-o", read, "--quiet"});
  EXPECT_EQ(result.exit_code, 1) << Describe(result);
  EXPECT_EQ(result.err, "OPERATION ERROR: No Board Detected in Specified Slot\n");
  EXPECT_FALSE(std::filesystem::exists(read));
}

// A new document given no address goes to board 0, so the 531 settings meet a 521. The tool must
// refuse with the mismatch on standard error and print nothing on standard output.
TEST_F(CliEndToEnd, ProgramOfAModuleOfAnotherType) {
  const std::string document = PathOf("wrong.531");
  ASSERT_EQ(Tool({"new", "531", "-o", document}).exit_code, 0);
  const auto result = Tool({"program", document, "--quiet"});  // board 0 holds a 521
  EXPECT_EQ(result.exit_code, 1) << Describe(result);
  EXPECT_EQ(result.err, "OPERATION ERROR: Board Type Mismatch\n");
  EXPECT_EQ(result.out, "");
}

// Bit 28 is 0x10000000, and the word travels low byte first, so the first frame's data ends in
// 0x10 after three zero bytes.
TEST_F(CliEndToEnd, LogShowsEveryFrameBothWays) {
  const std::string document = PathOf("logged.521");
  ASSERT_EQ(Tool({"new", "521", "-o", document}).exit_code, 0);
  const auto result = Tool({"program", document, "--log", "--quiet"});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_EQ(result.out, "MODULE PROGRAMMED SUCCESSFULLY\n");

  std::vector<std::string> sent, received;
  std::istringstream lines(result.err);
  // Sorts the log by direction. A line that is neither a sent nor a received frame fails the test,
  // since --quiet leaves no others.
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("--> ", 0) == 0) sent.push_back(line);
    else if (line.rfind("<-- ", 0) == 0) received.push_back(line);
    else ADD_FAILURE() << "not a monitor line under --quiet: " << line;
  }
  // Three commands for each of the eight channels, then six card-level commands.
  ASSERT_EQ(sent.size(), 30u);
  // Each command has one answer, so both directions come to 8 x 3 + 6 = 30 frames.
  ASSERT_EQ(received.size(), 30u);
  // Channel 0 first: group register A with its Elliptic bit (28), gain code 0.
  EXPECT_EQ(sent[0], "--> " + qrv500::test::Hex(qrv500::test::Frame(0, 0, 12, 32, {0, 0, 0, 0x10})));
  // The answer has the same address and the command's code plus 128, 32 becoming 160, and carries
  // no data.
  EXPECT_EQ(received[0], "<-- " + qrv500::test::Hex(qrv500::test::Frame(0, 0, 12, 160)));
  for (const auto& line : received) EXPECT_THAT(line, Not(HasSubstr("(")));
}

// These tests pass --simulate, with which the tool brings its own chassis, so they build on the
// plain fixture and not on the one that runs the simulator program.
class CliSimulate : public ToolFixture {};

// A scan's arguments and the whole standard output it must give. A rack is written
// chassis:board=model, so 0:2=534 puts a 534 at board 2 of chassis 0.
struct SimulatedScanCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* out;
};

// ToolFixture is already a gtest fixture. WithParamInterface adds only the parameter, where
// TestWithParam would bring in ::testing::Test a second time.
class CliSimulatedScan : public ToolFixture,
                         public ::testing::WithParamInterface<SimulatedScanCase> {};

// The exit code is 0 even when a slot is empty or a module answers with an error, because both are
// results that the scan lists.
TEST_P(CliSimulatedScan, ListsEveryBoard) {
  const auto result = Tool(GetParam().arguments);
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_EQ(result.out, GetParam().out);
}

// The last board is included, so --last-board 3 gives the four rows 0 to 3. A module that answers
// with an error gets "?" and its message, which keeps it apart from an empty slot's "-". A late
// answer must not change the table or slip into the next board's row. In JSON an empty slot has a
// null model and keeps its status, -87.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliSimulatedScan,
    ::testing::Values(
        SimulatedScanCase{"ARackWithEmptySlots",
                          {"scan", "--simulate", "--rack", "0:0=521,0:2=534", "--last-board", "3"},
                          "Board  Model  Module\n"
                          "0      521    QRV-521 Multi-channel Low-pass Filter\n"
                          "1      -      empty\n"
                          "2      534    QRV-534 Multi-channel Strain Gage Controller\n"
                          "3      -      empty\n"},
        // The answer to the second question comes after the wait for it has ended.
        SimulatedScanCase{"WaitsOutALateAnswerAndAsksAgain",
                          {"scan", "--simulate", "--rack", "0:0=521", "--last-board", "1",
                           "--sim-option", "late-every=2"},
                          "Board  Model  Module\n"
                          "0      521    QRV-521 Multi-channel Low-pass Filter\n"
                          "1      -      empty\n"},
        // Error number 0 to the output register's read (58) is the module's answer.
        SimulatedScanCase{"ErrorAnswerNumberZero",
                          {"scan", "--simulate", "--rack", "0:0=521,0:2=531", "--last-board", "2",
                           "--sim-option", "error=58:0"},
                          "Board  Model  Module\n"
                          "0      ?      FATAL ERROR: Register 0 Write Failure\n"
                          "1      -      empty\n"
                          "2      ?      FATAL ERROR: Register 0 Write Failure\n"},
        SimulatedScanCase{"AsJson",
                          {"scan", "--simulate", "--rack", "3:0=531", "--chassis", "3",
                           "--last-board", "1", "--json"},
                          "[\n"
                          "  {\n"
                          "    \"chassis\": 3,\n"
                          "    \"board\": 0,\n"
                          "    \"model\": 531,\n"
                          "    \"model_name\": \"QRV-531 Multi-channel Strain Gage Controller\",\n"
                          "    \"status\": 0,\n"
                          "    \"status_text\": \"MODULE READ SUCCESSFULLY\"\n"
                          "  },\n"
                          "  {\n"
                          "    \"chassis\": 3,\n"
                          "    \"board\": 1,\n"
                          "    \"model\": null,\n"
                          "    \"model_name\": null,\n"
                          "    \"status\": -87,\n"
                          "    \"status_text\": \"OPERATION ERROR: No Board Detected in Specified Slot\"\n"
                          "  }\n"
                          "]\n"}),
    qrv500::test::CaseName());

// A slow chassis shows that it is being asked; the result alone goes to standard output.
TEST_F(CliSimulate, ScanTellsEachBoardOnStandardErrorAsItIsAsked) {
  const auto result = Tool({"scan", "--simulate", "--rack", "0:1=524", "--last-board", "2"});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  // The lines are looked for as one piece of text, so they must follow each other in board order
  // with nothing in between.
  EXPECT_THAT(result.err, HasSubstr("scanning chassis 0, boards 0 to 2\n"
                                    "asking board 0 of 2\n"
                                    "asking board 1 of 2\n"
                                    "asking board 2 of 2\n"));
  EXPECT_EQ(result.out,
            "Board  Model  Module\n"
            "0      -      empty\n"
            "1      524    QRV-524 Multi-channel Bessel Low-pass Filter\n"
            "2      -      empty\n");
}

TEST_F(CliSimulate, ScanOfAChassisThatNeverAnswersNamesTheBoard) {
  // With drop-every=1 no answer gets through. Silence on the line is a failure of the scan, unlike
  // an empty slot: the exit code is 1, no table is printed, and the message names the board that
  // was being asked.
  const auto result = Tool({"scan", "--simulate", "--rack", "0:0=521", "--board", "0",
                            "--sim-option", "drop-every=1"});
  EXPECT_EQ(result.exit_code, 1) << Describe(result);
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, HasSubstr("board 0: QRV-500 COMMUNICATION ERROR: Timeout"));
}

}  // namespace
}  // namespace qrv500::cli::test
