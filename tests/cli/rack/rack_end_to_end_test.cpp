// The rack commands against simulated chassis on ptys of their own, one per line.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "filled_documents.h"
#include "named_case.h"
#include "simulator_process.h"
#include "status_messages.h"
#include "tool_fixture.h"

namespace qrv500::cli::test {
namespace {

using qrv500::test::operator<<;
namespace fs = std::filesystem;

// One line's chassis: its modules at chassis 0, boards 0 up.
struct LinePlan {
  // The index is the board number, so the order matters and boards have no gaps.
  std::vector<int> models;
  std::vector<std::string> simulator_options;  // beyond the rack
  // When set, the manifest names the line by this link (in the test's folder) to the
  // simulator's terminal, so that another simulator can take its place.
  std::string link = {};
};

// Models {521, 531} give "0:0=521,0:1=531", each entry being chassis, board and model. A plan
// without models gives an empty string.
std::string RackOf(const LinePlan& plan) {
  std::string rack;
  for (std::size_t board = 0; board < plan.models.size(); ++board)
    rack += (board ? "," : "") + std::string("0:") + std::to_string(board) + "=" + std::to_string(plan.models[board]);
  return rack;
}

// Reads in binary mode so that a comparison sees the bytes as stored. A file that cannot be opened
// gives an empty vector, not an error.
std::vector<std::uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each test calls StartCell first, runs the tool on the manifest.json it wrote, and then looks up
// the rows of --json output under the name Line gives. simulators_ and lines_ run in parallel:
// index l in both belongs to entry l of the manifest's lines.
class RackEndToEnd : public ToolFixture {
 protected:
  // Starts a simulator per line and writes manifest.json with a filled document for
  // each module (documents/line<L>-<board>.<model>).
  void StartCell(const std::vector<LinePlan>& plans) {
    fs::create_directories(PathOf("documents"));
    Json lines = Json::array();
    for (std::size_t l = 0; l < plans.size(); ++l) {
      std::vector<std::string> options{"--rack", RackOf(plans[l])};
      options.insert(options.end(), plans[l].simulator_options.begin(), plans[l].simulator_options.end());
      if (!plans[l].link.empty()) options.insert(options.end(), {"--link", PathOf(plans[l].link)});
      std::string error;
      simulators_.push_back(sim::SimulatorProcess::Start(QRV500_SIM_PATH, options, error));
      ASSERT_TRUE(simulators_.back()) << error;
      // The manifest gets the link's path when there is one, because that path stays the same when
      // another simulator takes over, while a pty's own path belongs to one simulator.
      lines_.push_back(plans[l].link.empty() ? simulators_.back()->DevicePath() : PathOf(plans[l].link));
      Json boards = Json::array();
      for (std::size_t board = 0; board < plans[l].models.size(); ++board) {
        const int model = plans[l].models[board];
        // Lines count from 0 here, so the second line's first 524 is documents/line1-0.524. The
        // names that rack read gives its files count lines from 1. The name is relative to the
        // test's folder, where manifest.json lies too.
        const std::string name = "documents/line" + std::to_string(l) + "-" + std::to_string(board) + "." +
                                 std::to_string(model);
        auto document = documents::test::FilledDocument(model);
        ASSERT_TRUE(document->OnSaveDocument(PathOf(name)).ok());
        boards.push_back({{"board", board}, {"model", model}, {"document", name}});
      }
      // The additional braces around the address and boards make the JSON library build an array
      // holding one object, since a line's chassis are a list.
      lines.push_back({{"line", Line(l)}, {"chassis", {{{"address", 0}, {"boards", boards}}}}});
    }
    WriteJson("manifest.json", {{"version", 1}, {"lines", lines}});
  }

  // Valid only after StartCell has run; the index counts from 0 and is not checked.
  std::string Line(std::size_t index) const { return lines_[index]; }

  // The rows of --json output, by line.
  static std::map<std::string, std::vector<Json>> RowsByLine(const ProgramResult& result) {
    // Rows of one line keep the order they had in the output. The map is filled by operator[], so
    // a test that asks for a line without rows gets an empty vector, which the size checks then
    // catch. Output that is not JSON makes parse throw and fails the test.
    std::map<std::string, std::vector<Json>> rows;
    for (const Json& row : Json::parse(result.out)) rows[row["line"].get<std::string>()].push_back(row);
    return rows;
  }

  // Every row of the line succeeded, its result starting with text.
  static void ExpectLineOk(const std::vector<Json>& rows, std::size_t modules, const std::string& text) {
    // Checked before the loop, which would pass without a word on an empty vector.
    ASSERT_EQ(rows.size(), modules);
    for (const Json& row : rows) {
      EXPECT_TRUE(row["ok"].get<bool>()) << row.dump();
      // rfind with position 0 can match only at the very start, so this is a prefix test: "the
      // module matches " accepts whatever follows it.
      EXPECT_EQ(row["result"].get<std::string>().rfind(text, 0), 0u) << row.dump();
    }
  }

  // Resetting one element ends that chassis in the middle of a test while the others keep their
  // index.
  std::vector<std::unique_ptr<sim::SimulatorProcess>> simulators_;
  std::vector<std::string> lines_;  // as the manifest names them
};

// The order is relied on: the kill test waits for board 1 to be the 524, and the interrupt test
// waits for a 521, which is board 0 on both of its lines.
const std::vector<int> kFourModules{521, 524, 531, 533};

struct CommandCase {
  const char* name;
  std::vector<std::string> arguments;  // the command, then after the manifest; @NAME is in the test's folder
  std::string good_text;
};

// Used under three alias names. They are one type, but GoogleTest keeps suites apart by the name
// written in TEST_P, so each alias has its own tests and its own list of cases.
class RackCommandCase : public RackEndToEnd, public ::testing::WithParamInterface<CommandCase> {
 protected:
  // The case's command on manifest.json, with --json.
  std::vector<std::string> RackArguments(const CommandCase& command) const {
    // The arguments {"read", "-o", "@backup"} become rack read <folder>/manifest.json --json -o
    // <folder>/backup.
    std::vector<std::string> arguments{"rack", command.arguments.front(), PathOf("manifest.json"), "--json"};
    // Starts at the second element because the first, the command, is already placed ahead of the
    // manifest. The list must hold at least the command, and no argument may be empty, since
    // front() is taken of each.
    for (auto argument = command.arguments.begin() + 1; argument != command.arguments.end(); ++argument)
      arguments.push_back(argument->front() == '@' ? PathOf(argument->substr(1)) : *argument);
    return arguments;
  }
};

using RackCommandWithALineDropped = RackCommandCase;

// The line whose answers are all dropped fails module by module; the others complete.
TEST_P(RackCommandWithALineDropped, OthersComplete) {
  StartCell({{{521, 531}, {"--baud", "0"}}, {{524, 533}, {"--baud", "0", "--drop-every", "1"}}, {{533, 521}, {"--baud", "0"}}});
  if (GetParam().arguments.front() == "verify") {
    ASSERT_EQ(Tool({"rack", "program", PathOf("manifest.json"), "-q"}).exit_code, 1);
  }
  const ProgramResult result = Tool(RackArguments(GetParam()));
  ASSERT_EQ(result.exit_code, 1) << Describe(result);
  auto rows = RowsByLine(result);
  ExpectLineOk(rows[Line(0)], 2, GetParam().good_text);
  ExpectLineOk(rows[Line(2)], 2, GetParam().good_text);
  // Both modules must have a row of their own: the first failure does not cut the line's report
  // short.
  ASSERT_EQ(rows[Line(1)].size(), 2u) << result.out;
  for (const Json& row : rows[Line(1)]) {
    EXPECT_FALSE(row["ok"].get<bool>());
    EXPECT_NE(row["result"].get<std::string>().find(documents::StatusText(-43)), std::string::npos) << row.dump();
  }
  // Three lines of two modules make 6, and the 2 are those of the line in the middle.
  EXPECT_NE(result.err.find("2 of 6 failed"), std::string::npos) << result.err;
}

// Each good_text is compared as a prefix, so a case gives only the fixed beginning of the result.
INSTANTIATE_TEST_SUITE_P(
    Rack, RackCommandWithALineDropped,
    ::testing::Values(CommandCase{"Scan", {"scan"}, "as listed"},
                      CommandCase{"Program", {"program"}, "MODULE PROGRAMMED SUCCESSFULLY"},
                      CommandCase{"Verify", {"verify"}, "the module matches "},
                      CommandCase{"Read", {"read", "-o", "@backup"}, "MODULE READ SUCCESSFULLY"}),
    qrv500::test::CaseName());

using RackCommandAfterALateAnswer = RackCommandCase;

// The first module's first answer comes after the time-out, which ends that module's
// work, and while the next module, of another model, is asked: brought back in step,
// the line does not hand that module the stale answer.
TEST_P(RackCommandAfterALateAnswer, TheNextModuleSucceeds) {
  // The two models differ on purpose: an answer left over from the 531 would not fit the 521 that
  // is asked next.
  StartCell({{{531, 521}, {"--baud", "0", "--late-at", "0:0:1"}}});
  const ProgramResult result = Tool(RackArguments(GetParam()));
  ASSERT_EQ(result.exit_code, 1) << Describe(result);
  // The map is a temporary, so the line's rows are copied out of it. A reference here would dangle
  // after this statement.
  const auto rows = RowsByLine(result)[Line(0)];
  ASSERT_EQ(rows.size(), 2u) << result.out;
  EXPECT_FALSE(rows[0]["ok"].get<bool>()) << rows[0].dump();
  EXPECT_NE(rows[0]["result"].get<std::string>().find(documents::StatusText(-43)), std::string::npos)
      << rows[0].dump();
  ExpectLineOk({rows[1]}, 1, GetParam().good_text);
  EXPECT_NE(result.err.find("1 of 2 failed"), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Rack, RackCommandAfterALateAnswer,
    ::testing::Values(CommandCase{"Program", {"program"}, "MODULE PROGRAMMED SUCCESSFULLY"},
                      CommandCase{"Read", {"read", "-o", "@backup"}, "MODULE READ SUCCESSFULLY"}),
    qrv500::test::CaseName());

TEST_F(RackEndToEnd, LineWhoseSimulatorIsKilledHalfWay) {
  // The killed line behind a link that goes with its chassis: the number of a bare pty may
  // be another test's chassis by the time the line is opened again.
  StartCell({{kFourModules, {}}, {kFourModules, {}, "ttyUSB1"}});
  // Run as a child process and not through Tool, so that the test can act while the command is
  // still working.
  ChildProcess tool(ToolCommand({"rack", "program", PathOf("manifest.json"), "--json"}));
  // Waiting for board 1's success makes sure that boards 0 and 1 are done before the kill, which
  // is what the row checks below count on.
  ASSERT_TRUE(tool.WaitForErrorText(Line(1) + ": chassis 0, board 1 (524): MODULE PROGRAMMED SUCCESSFULLY",
                                    std::chrono::seconds(60)));
  const std::string killed = Line(1);
  simulators_[1].reset();
  const ProgramResult result = tool.Finish();
  ASSERT_EQ(result.exit_code, 1) << Describe(result);
  auto rows = RowsByLine(result);
  ExpectLineOk(rows[Line(0)], 4, "MODULE PROGRAMMED SUCCESSFULLY");
  ASSERT_EQ(rows[killed].size(), 4u);
  EXPECT_TRUE(rows[killed][0]["ok"].get<bool>());
  EXPECT_TRUE(rows[killed][1]["ok"].get<bool>());
  // Row 2 is left unchecked because the kill races with board 2, which may or may not have
  // finished by then. Board 3 is the one expected to fail for certain.
  EXPECT_FALSE(rows[killed][3]["ok"].get<bool>()) << rows[killed][3].dump();
}

using RackCommandOnASwappedDevice = RackCommandCase;

// The line's device is swapped while its first module waits for an answer: that module
// is worked once more from its start on the new device, and the line goes on there.
TEST_P(RackCommandOnASwappedDevice, GoesOn) {
  // Only this first simulator gets --latency, so that an answer is still awaited when the swap
  // comes. The replacement below is started with the rack and link alone.
  const LinePlan line{{531, 521}, {"--latency", "900"}, "ttyUSB0"};
  const std::vector<int>& models = line.models;
  StartCell({line});
  const std::string& command = GetParam().arguments.front();
  ChildProcess tool(ToolCommand(RackArguments(GetParam())));
  // The line's first word is that it starts on the module.
  ASSERT_TRUE(tool.WaitForErrorText(" chassis 0, board 0 (531)", std::chrono::seconds(60)));
  std::string error;
  // The replacement takes over the link while the old simulator still runs. When the old one ends,
  // opening the manifest's path again leads to the new device. In the other order the tool could
  // find no device at that path.
  auto replacement = sim::SimulatorProcess::Start(QRV500_SIM_PATH, {"--rack", RackOf(line), "--link", Line(0)}, error);
  ASSERT_TRUE(replacement) << error;
  // A verified module holds its document on the new device too.
  for (std::size_t board = 0; command == "verify" && board < models.size(); ++board) {
    const std::string document = "documents/line0-" + std::to_string(board) + "." + std::to_string(models[board]);
    // Programs through the replacement's own pty, addressing the new chassis directly and not by
    // way of the link the running tool uses.
    ASSERT_EQ(Tool({"program", PathOf(document), "--device", replacement->DevicePath(), "--chassis", "0", "--board",
                    std::to_string(board), "-q"})
                  .exit_code,
              0);
  }
  // This is the moment of the swap for the running tool: the device it has open goes away.
  simulators_[0].reset();
  const ProgramResult result = tool.Finish();
  // A swap that is recovered from leaves no failed row, so the exit code is 0 and not 1.
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  ExpectLineOk(RowsByLine(result)[Line(0)], models.size(), GetParam().good_text);
  if (command != "program") return;
  // Programmed whole on the new device.
  const ProgramResult verify = Tool({"rack", "verify", PathOf("manifest.json"), "--json"});
  EXPECT_EQ(verify.exit_code, 0) << Describe(verify);
}

INSTANTIATE_TEST_SUITE_P(
    Rack, RackCommandOnASwappedDevice,
    ::testing::Values(CommandCase{"Program", {"program"}, "MODULE PROGRAMMED SUCCESSFULLY"},
                      CommandCase{"Verify", {"verify"}, "the module matches "},
                      CommandCase{"Read", {"read", "-o", "@backup"}, "MODULE READ SUCCESSFULLY"}),
    qrv500::test::CaseName());

// Programs filled documents, backs them up, overwrites every module with other values, programs
// the backup and reads once more. Without the overwriting step the modules would hold the right
// values anyway, and a restore that wrote nothing would pass.
TEST_F(RackEndToEnd, ReadThenProgramRestoresTheCell) {
  StartCell({{kFourModules, {"--baud", "0"}}, {{533, 521, 529}, {"--baud", "0"}}});
  ASSERT_EQ(Tool({"rack", "program", PathOf("manifest.json"), "-q"}).exit_code, 0);
  const ProgramResult backup = Tool({"rack", "read", PathOf("manifest.json"), "-o", PathOf("backup"), "-q"});
  ASSERT_EQ(backup.exit_code, 0) << Describe(backup);

  // Every module to its "New" values, then the backup back.
  Json fresh = ReadJson("manifest.json");
  for (std::size_t l = 0; l < fresh["lines"].size(); ++l) {
    // A reference into fresh, so the document names set in the loop end up in fresh.json.
    Json& boards = fresh["lines"][l]["chassis"][0]["boards"];
    for (std::size_t b = 0; b < boards.size(); ++b) {
      // dump() of a number gives its bare digits, so the first module's file is
      // documents/new-0-0.521. The same text serves as the model argument of the new command.
      const std::string name =
          "documents/new-" + std::to_string(l) + "-" + std::to_string(b) + "." + boards[b]["model"].dump();
      ASSERT_EQ(Tool({"new", boards[b]["model"].dump(), "-o", PathOf(name), "-q"}).exit_code, 0);
      boards[b]["document"] = name;
    }
  }
  WriteJson("fresh.json", fresh);
  ASSERT_EQ(Tool({"rack", "program", PathOf("fresh.json"), "-q"}).exit_code, 0);
  const ProgramResult restored = Tool({"rack", "program", PathOf("backup/manifest.json"), "-q"});
  ASSERT_EQ(restored.exit_code, 0) << Describe(restored);
  // Reads by the backup's own manifest, which has the same lines, chassis, boards and models. The
  // files in again therefore carry the names they have in backup, and the comparison pairs them by
  // name.
  ASSERT_EQ(Tool({"rack", "read", PathOf("backup/manifest.json"), "-o", PathOf("again"), "-q"}).exit_code, 0);

  std::size_t compared = 0;
  for (const auto& entry : fs::directory_iterator(PathOf("backup"))) {
    if (entry.path().filename() == "manifest.json") continue;
    EXPECT_EQ(FileBytes(entry.path()), FileBytes(PathOf("again") / entry.path().filename())) << entry.path();
    ++compared;
  }
  // Four modules on the first line and three on the second. The count also keeps an empty backup
  // folder from passing, since the loop would then compare nothing.
  EXPECT_EQ(compared, 7u);
  const Json manifest = ReadJson("backup/manifest.json");
  // The file name counts lines from 1 while the array index counts from 0, so lines[1] has line2
  // in its name. Chassis and board keep their own numbers; the 529 is third in the plan and so at
  // board 2.
  EXPECT_EQ(manifest["lines"][1]["chassis"][0]["boards"][2],
            Json({{"board", 2}, {"model", 529}, {"document", "line2-chassis0-board2.529"}}));
}

TEST_F(RackEndToEnd, InitWritesWhatScanThenFindsAsListed) {
  StartCell({{{524, 531}, {"--baud", "0"}}, {{533}, {"--baud", "0"}}});
  // Only the device paths are taken from the cell; the manifest.json that StartCell wrote plays no
  // part in init or in the scan after it.
  const ProgramResult init =
      Tool({"rack", "init", "--line", Line(0), "--line", Line(1), "-o", PathOf("found.json"), "-q"});
  ASSERT_EQ(init.exit_code, 0) << Describe(init);
  const Json found = ReadJson("found.json");
  // Compared whole, so any further member in an entry, such as a document, would fail the test.
  EXPECT_EQ(found["lines"][0]["chassis"][0]["boards"],
            Json::parse(R"([{"board": 0, "model": 524}, {"board": 1, "model": 531}])"));
  EXPECT_EQ(found["lines"][1]["line"], Line(1));
  const ProgramResult scan = Tool({"rack", "scan", PathOf("found.json")});
  ASSERT_EQ(scan.exit_code, 0) << Describe(scan);
  // The spacing is part of what is expected: after the line's name come chassis 0, board 0, model
  // 533 and the result, in columns.
  EXPECT_NE(scan.out.find(Line(1) + "  0        0      533    as listed"), std::string::npos) << scan.out;
}

TEST_F(RackEndToEnd, ScanNamesMissingExtraAndWrongModels) {
  StartCell({{{521, 524, 531}, {"--baud", "0"}}});
  Json manifest = ReadJson("manifest.json");
  Json& boards = manifest["lines"][0]["chassis"][0]["boards"];
  // The chassis keeps 521, 524 and 531 at boards 0, 1 and 2 while the list is changed under it.
  // Board 0 still agrees, board 1 is listed as a 533, board 2 is no longer listed, and board 5 is
  // listed but empty.
  boards = Json::parse(R"([{"board": 0, "model": 521}, {"board": 1, "model": 533}, {"board": 5, "model": 531}])");
  WriteJson("manifest.json", manifest);
  const ProgramResult scan = Tool({"rack", "scan", PathOf("manifest.json"), "--json"});
  ASSERT_EQ(scan.exit_code, 1) << Describe(scan);
  std::vector<std::string> results;
  // The model in a row is the one found, not the one listed: board 1 shows 524, and board 5 shows
  // null because nothing is there. Rows come in board order, with the unlisted board 2 ahead of
  // the missing 5.
  for (const Json& row : Json::parse(scan.out))
    results.push_back(row["board"].dump() + " " + row["model"].dump() + " " + row["result"].get<std::string>());
  EXPECT_EQ(results, (std::vector<std::string>{"0 521 as listed", "1 524 wrong model, 533 listed",
                                               "2 531 extra, not listed", "5 null missing, 531 listed"}));
}

TEST_F(RackEndToEnd, InterruptEndsEveryLineAndReportsWhatWasDone) {
  StartCell({{kFourModules, {}}, {kFourModules, {}}});
  ChildProcess tool(ToolCommand({"rack", "program", PathOf("manifest.json")}));
  // The text names no line, so whichever line finishes its 521 first ends the wait. At least one
  // module is then done before the signal goes out.
  ASSERT_TRUE(tool.WaitForErrorText("(521): MODULE PROGRAMMED SUCCESSFULLY", std::chrono::seconds(60)));
  ::kill(tool.Pid(), SIGINT);
  const ProgramResult result = tool.Finish();
  // 128 plus 2, the number of SIGINT, as shells report a program ended by that signal.
  EXPECT_EQ(result.exit_code, 130) << Describe(result);
  EXPECT_NE(result.out.find("MODULE PROGRAMMED SUCCESSFULLY"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("interrupted"), std::string::npos) << result.out;
  // The count is of the modules whose rows hold their result.
  std::size_t programmed = 0;
  // How many modules finish before the signal takes hold varies from run to run. The rows are
  // therefore counted and the summary is held to that number; the total of 8 is two lines of four.
  for (auto at = result.out.find("MODULE PROGRAMMED SUCCESSFULLY"); at != std::string::npos;
       at = result.out.find("MODULE PROGRAMMED SUCCESSFULLY", at + 1))
    ++programmed;
  EXPECT_NE(result.err.find("interrupted: " + std::to_string(programmed) + " of 8 done"), std::string::npos)
      << result.err;
}

// A line that cannot be scanned is named and left out; the other line's findings are
// written, its repeated address once.
TEST_F(RackEndToEnd, InitWritesOnlyWhatWasFound) {
  StartCell({{{524}, {"--baud", "0"}}});
  // A path in the test's own folder that is never created, so opening it must fail.
  const std::string gone = PathOf("no-such-device");
  const ProgramResult init = Tool({"rack", "init", "--line", Line(0), "--line", gone, "--address", "0", "--address",
                                   "0", "-o", PathOf("found.json")});
  // The failed line sets the exit code to 1, yet found.json is still written with what the other
  // line gave.
  ASSERT_EQ(init.exit_code, 1) << Describe(init);
  EXPECT_NE(init.out.find(gone), std::string::npos) << init.out;
  const Json found = ReadJson("found.json");
  ASSERT_EQ(found["lines"].size(), 1u) << found.dump();
  EXPECT_EQ(found["lines"][0]["line"], Line(0));
  // Compared whole, so the address 0 that was given twice may appear as one chassis only.
  EXPECT_EQ(found["lines"][0]["chassis"], Json::parse(R"([{"address": 0, "boards": [{"board": 0, "model": 524}]}])"));

  // With nothing found on any line, no manifest is written at all.
  const ProgramResult none = Tool({"rack", "init", "--line", gone, "-o", PathOf("none.json")});
  EXPECT_EQ(none.exit_code, 1) << Describe(none);
  EXPECT_FALSE(fs::exists(PathOf("none.json")));
}

// Links planted at the output names are replaced, never written through; a dangling
// one does not create its target.
TEST_F(RackEndToEnd, ReadReplacesLinksInItsFolder) {
  StartCell({{{521}, {"--baud", "0"}}});
  fs::create_directories(PathOf("backup"));
  // The stream is a temporary and closes at the end of the statement, so the text is in the file
  // before the tool runs.
  std::ofstream(PathOf("outside.521")) << "keep";
  // The link has to bear the exact name rack read gives this module's file. Under any other name
  // it would stay a link, and the regular file check at the end would fail.
  fs::create_symlink(PathOf("outside.521"), PathOf("backup/line1-chassis0-board0.521"));
  fs::create_symlink(PathOf("elsewhere.json"), PathOf("backup/manifest.json"));
  // --force is needed because both output names are already taken by the links.
  const ProgramResult read = Tool({"rack", "read", PathOf("manifest.json"), "-o", PathOf("backup"), "--force", "-q"});
  ASSERT_EQ(read.exit_code, 0) << Describe(read);
  std::ifstream outside(PathOf("outside.521"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "keep");
  // symlink_status looks at the name itself, so this also fails if a link was left there that
  // leads nowhere.
  EXPECT_FALSE(fs::exists(fs::symlink_status(PathOf("elsewhere.json"))));
  // is_regular_file on the bare path would follow a link and accept one that still points at
  // outside.521; symlink_status does not follow it.
  for (const char* name : {"backup/line1-chassis0-board0.521", "backup/manifest.json"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PathOf(name)))) << name;
}

// A module that holds other settings than its document is a failed row, with the fields.
TEST_F(RackEndToEnd, VerifyOfADifferingModuleFails) {
  StartCell({{{521, 531}, {"--baud", "0"}}});
  ASSERT_EQ(Tool({"rack", "program", PathOf("manifest.json"), "-q"}).exit_code, 0);
  // Changes the document and leaves the module alone: the 531 still holds the filled values
  // programmed above, while its file now holds those of a new document.
  ASSERT_EQ(Tool({"new", "531", "-o", PathOf("documents/line0-1.531"), "--force", "-q"}).exit_code, 0);
  const ProgramResult verify = Tool({"rack", "verify", PathOf("manifest.json"), "--json"});
  ASSERT_EQ(verify.exit_code, 1) << Describe(verify);
  const auto rows = RowsByLine(verify)[Line(0)];
  ASSERT_EQ(rows.size(), 2u) << verify.out;
  EXPECT_TRUE(rows[0]["ok"].get<bool>()) << rows[0].dump();
  EXPECT_FALSE(rows[1]["ok"].get<bool>()) << rows[1].dump();
  // The failed row must say what differs, not just that something does.
  EXPECT_FALSE(rows[1]["details"].empty()) << rows[1].dump();
  EXPECT_NE(verify.err.find("1 of 2 failed"), std::string::npos) << verify.err;
}

// Without --force a module's document already in the folder is kept, and its row fails.
TEST_F(RackEndToEnd, ReadKeepsAnExistingDocument) {
  StartCell({{{521, 524}, {"--baud", "0"}}});
  fs::create_directories(PathOf("backup"));
  // Takes the name meant for the 524 at board 1, so just that module's row can collide.
  std::ofstream(PathOf("backup/line1-chassis0-board1.524")) << "mine";
  const ProgramResult read = Tool({"rack", "read", PathOf("manifest.json"), "-o", PathOf("backup"), "--json"});
  ASSERT_EQ(read.exit_code, 1) << Describe(read);
  const auto rows = RowsByLine(read)[Line(0)];
  ASSERT_EQ(rows.size(), 2u) << read.out;
  // Board 0 is still read and written: the name already taken costs its own row and not the whole
  // run.
  EXPECT_TRUE(rows[0]["ok"].get<bool>()) << rows[0].dump();
  EXPECT_FALSE(rows[1]["ok"].get<bool>()) << rows[1].dump();
  EXPECT_NE(rows[1]["result"].get<std::string>().find("already exists"), std::string::npos) << rows[1].dump();
  std::ifstream kept(PathOf("backup/line1-chassis0-board1.524"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
}

// A board that --only leaves out is neither opened nor asked: its missing document
// does not stop the others.
TEST_F(RackEndToEnd, OnlyLeavesOutTheOtherBoardsDocuments) {
  StartCell({{{521, 524}, {"--baud", "0"}}});
  // A listed document that is missing ends rack program with a usage error, as the
  // DocumentThatIsNotThere case below shows. Success here therefore proves that board 1's file was
  // never looked for.
  fs::remove(PathOf("documents/line0-1.524"));
  const ProgramResult program =
      Tool({"rack", "program", PathOf("manifest.json"), "--only", Line(0) + ":0:0", "--json"});
  ASSERT_EQ(program.exit_code, 0) << Describe(program);
  const auto rows = RowsByLine(program)[Line(0)];
  // A board left out by --only gets no row at all, not even a skipped one.
  ASSERT_EQ(rows.size(), 1u) << program.out;
  EXPECT_EQ(rows[0]["board"], 0);
}

// With no --jobs, a line starts before the one before it has ended.
TEST_F(RackEndToEnd, AllLinesRunSideBySideByDefault) {
  StartCell({{kFourModules, {}}, {kFourModules, {}}});
  const ProgramResult result = Tool({"rack", "program", PathOf("manifest.json")});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  const auto first_end = result.err.rfind(Line(0) + ": ");
  const auto second_start = result.err.find(Line(1) + ": ");
  ASSERT_NE(second_start, std::string::npos) << result.err;
  EXPECT_LT(second_start, first_end) << result.err;
}

TEST_F(RackEndToEnd, JobsOneWorksTheLinesOneAfterAnother) {
  StartCell({{{521, 531}, {"--baud", "0"}}, {{524, 533}, {"--baud", "0"}}, {{529}, {"--baud", "0"}}});
  const ProgramResult result = Tool({"rack", "program", PathOf("manifest.json"), "--jobs", "1"});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  // Each line's last word comes before the next line's first.
  for (std::size_t line = 0; line + 1 < 3; ++line)
    EXPECT_LT(result.err.rfind(Line(line) + ": "), result.err.find(Line(line + 1) + ": ")) << result.err;
  EXPECT_EQ(result.err.find(Line(2) + ": "), result.err.find(Line(2) + ": programming chassis 0, board 0 (529)"));
}

TEST_F(RackEndToEnd, SimulateStartsAChassisPerLine) {
  // Neither device has to exist, since --simulate supplies the chassis. Address 2 with board 7
  // shows that each simulated rack is built from the manifest's own positions.
  WriteJson("cell.json", Json::parse(R"({"version": 1, "lines": [
      {"line": "/dev/first", "chassis": [{"address": 2, "boards": [{"board": 7, "model": 526}]}]},
      {"line": "/dev/second", "chassis": [{"address": 0, "boards": [{"board": 0, "model": 532}]}]}]})"));
  // The rows still carry the names from the manifest and not those of the simulators that stand in
  // for them.
  const ProgramResult scan = Tool({"rack", "scan", PathOf("cell.json"), "--simulate", "--json", "--jobs", "1"});
  ASSERT_EQ(scan.exit_code, 0) << Describe(scan);
  const Json rows = Json::parse(scan.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["line"], "/dev/first");
  EXPECT_EQ(rows[0]["chassis"], 2);
  EXPECT_EQ(rows[0]["model"], 526);
  EXPECT_EQ(rows[1]["model"], 532);
}

// A row names its line as the manifest does, a status text of several lines on one line.
TEST_F(ToolFixture, RackRowNamesTheManifestsDevice) {
  const std::string gone = PathOf("no-such-device");
  WriteJson("cell.json", {{"version", 1},
                          {"lines", {{{"line", gone}, {"chassis", {{{"address", 0}, {"boards", {{{"board", 0}, {"model", 521}}}}}}}}}}});
  const ProgramResult scan = Tool({"rack", "scan", PathOf("cell.json")});
  ASSERT_EQ(scan.exit_code, 1) << Describe(scan);
  std::vector<std::string> lines;
  // Each turn appends an empty string and reads into it, so the read that fails at the end leaves
  // one string too many, which pop_back removes. Output "a\nb\n" gives "a", "b" and "", and then
  // just the first two.
  for (std::istringstream out(scan.out); std::getline(out, lines.emplace_back());) {
  }
  lines.pop_back();
  // The heading and the single row. A status text broken over several lines would raise the count.
  ASSERT_EQ(lines.size(), 2u) << scan.out;
  EXPECT_NE(lines[1].find("Cannot open " + gone + ": "), std::string::npos) << lines[1];
  EXPECT_EQ(scan.out.find("COM1"), std::string::npos) << scan.out;
}

TEST_F(ToolFixture, HiddenChildCommandIsNotListed) {
  const ProgramResult help = Tool({"--help"});
  ASSERT_EQ(help.exit_code, 0) << Describe(help);
  EXPECT_NE(help.out.find("rack"), std::string::npos);
  // The name rack is also contained in rack-line, so the check above could be met by the hidden
  // command alone. This one makes sure it is not.
  EXPECT_EQ(help.out.find("rack-line"), std::string::npos) << help.out;
}

struct UsageCase {
  const char* name;
  std::string manifest;  // written as cell.json; empty for none
  // Here only an argument that is exactly @cell is replaced, by the path of cell.json; the rack
  // command cases above replace any name after an @.
  std::vector<std::string> arguments;
  // Searched for anywhere in the error output, so a case need give only the part that matters to
  // it.
  std::string message;
};

// No simulator is started: the device paths in these cases are only names, and the command has to
// be refused for what it was given.
class RackUsage : public ToolFixture, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(RackUsage, IsAUsageOrFileError) {
  // With an empty manifest no file is created, which is what the NoManifestFile case depends on.
  if (!GetParam().manifest.empty()) std::ofstream(PathOf("cell.json")) << GetParam().manifest;
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments)
    arguments.push_back(argument == "@cell" ? PathOf("cell.json") : argument);
  const ProgramResult result = Tool(arguments);
  // Exit code 2 marks a wrong command line or a faulty file, while the tests above get 1 when a
  // module or line fails. Nothing may be printed on standard output.
  EXPECT_EQ(result.exit_code, 2) << Describe(result);
  EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

// Names a document that is never created, so programming has to fail on the file.
constexpr const char* kOneLine =
    R"({"version": 1, "lines": [{"line": "/dev/a", "chassis": [{"address": 0, "boards": [{"board": 0, "model": 521, "document": "gone.521"}]}]}]})";
// The same board without a document: enough for a scan, but it leaves program with nothing to do.
constexpr const char* kModelsOnly =
    R"({"version": 1, "lines": [{"line": "/dev/a", "chassis": [{"address": 0, "boards": [{"board": 0, "model": 521}]}]}]})";

// An --only that matches nothing is tried at each depth, and the message names the part that is
// not listed: /dev/b the line, /dev/a:1 the chassis, /dev/a:0:3 the board.
INSTANTIATE_TEST_SUITE_P(
    Rack, RackUsage,
    ::testing::Values(
        UsageCase{"NoManifestFile", "", {"rack", "scan", "@cell"}, "cell.json"},
        UsageCase{"NotJson", "{", {"rack", "scan", "@cell"}, "cell.json: not JSON"},
        UsageCase{"FaultNamesFileAndPlace", R"({"version": 1, "lines": [{"line": 3, "chassis": []}]})",
                  {"rack", "scan", "@cell"}, "cell.json: lines[0].line: must be a device path"},
        UsageCase{"DocumentThatIsNotThere", kOneLine, {"rack", "program", "@cell"},
                  "lines[0].chassis[0].boards[0].document: "},
        UsageCase{"NothingToProgram", kModelsOnly, {"rack", "program", "@cell"}, "nothing in the manifest"},
        UsageCase{"OnlyOfAnotherLine", kModelsOnly, {"rack", "scan", "@cell", "--only", "/dev/b"},
                  "--only /dev/b: no line of the manifest"},
        UsageCase{"JobsZero", kModelsOnly, {"rack", "scan", "@cell", "--jobs", "0"}, "--jobs"},
        UsageCase{"InitWithoutLine", "", {"rack", "init", "-o", "x.json"}, "--line"},
        UsageCase{"InitOfALineTwice", "", {"rack", "init", "--line", "/dev/a", "--line", "/dev/a", "-o", "x.json"},
                  "--line /dev/a: given twice"},
        UsageCase{"RackWithoutCommand", "", {"rack"}, "A subcommand is required"},
        UsageCase{"MistypedRackCommand", kModelsOnly, {"rack", "scna", "@cell"}, "did you mean 'scan'?"},
        UsageCase{"DeviceOption", kModelsOnly, {"rack", "scan", "@cell", "--device", "/dev/null"},
                  "--device: rack scan takes its lines from its manifest"},
        UsageCase{"DeviceOptionBeforeRack", kModelsOnly, {"--device", "/dev/null", "rack", "scan", "@cell"}, "--device: "},
        UsageCase{"PortOption", kModelsOnly, {"rack", "program", "@cell", "--port", "1"}, "--port: "},
        UsageCase{"ChassisOption", kModelsOnly, {"rack", "verify", "@cell", "--chassis", "1"}, "--chassis: "},
        UsageCase{"BoardOption", kModelsOnly, {"rack", "read", "@cell", "-o", "x", "--board", "1"}, "--board: "},
        UsageCase{"RackOptionBesideAManifest", kModelsOnly, {"rack", "scan", "@cell", "--simulate", "--rack", "0:0=521"},
                  "--rack: "},
        UsageCase{"InitPort", "", {"rack", "init", "--line", "/dev/a", "-o", "x.json", "--port", "2"}, "--port: "},
        UsageCase{"OnlyOfAnUnlistedBoard", kModelsOnly, {"rack", "scan", "@cell", "--only", "/dev/a:0:3"},
                  "--only /dev/a:0:3: the manifest lists no board 3 at chassis 0 on /dev/a"},
        UsageCase{"OnlyOfAnUnlistedChassis", kModelsOnly, {"rack", "scan", "@cell", "--only", "/dev/a:1"},
                  "--only /dev/a:1: the manifest lists no chassis 1 on /dev/a"}),
    qrv500::test::CaseName());

}  // namespace
}  // namespace qrv500::cli::test
