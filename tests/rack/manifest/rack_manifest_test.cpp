/*
 * Checks how a rack manifest is read from JSON, written back, and narrowed to parts of a rack.
 * ParseRackManifest either returns lines holding chassis holding boards or throws a ToolError that
 * starts with the path of the faulty entry. ParseOnlyFilter then reads a text against a parsed
 * manifest, since only the manifest tells where a line's name ends. ModuleSelection answers
 * whether a line, chassis and board are among the chosen ones. The fault and filter tests are
 * tables, with one test per row.
 */
#include "manifest/rack_manifest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "document_io/tool_error.h"
#include "manifest/module_selection.h"
#include "named_case.h"

namespace qrv500::cli {
namespace {

using qrv500::test::operator<<;

// A manifest of one line, one chassis, one board: board_json replaces the board's object.
std::string WithBoard(const std::string& board_json) {
  // Faults in the board are therefore found under lines[0].chassis[0].boards[0]. The text goes
  // between the list's brackets as it is, so two objects with a comma between them make two
  // boards, as BoardTwice does.
  return R"({"version": 1, "lines": [{"line": "/dev/ttyS0", "chassis": [{"address": 0, "boards": [)" +
         board_json + "]}]}]}";
}

struct FaultCase {
  const char* name;
  std::string text;
  std::string message;  // the whole ToolError text
};

class ManifestFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ManifestFaults, NameTheirPlace) {
  // The try block is there because the text and the status are checked as well as the type. FAIL
  // leaves the test at once if the parse succeeds.
  try {
    ParseRackManifest(GetParam().text);
    FAIL() << "accepted " << GetParam().text;
  } catch (const ToolError& error) {
    EXPECT_EQ(error.what(), GetParam().message);
    EXPECT_EQ(error.Status(), ExitStatus::kUsageOrFileError);
  }
}

// Places count from zero, and a duplicate is blamed on its second entry, hence chassis[1].
// NestedTooDeep: from the top object to a board's object are 7 levels, so the outer list in
// "document" is the eighth. ModelBeyondAnInt: 4294967817 is 2^32 + 521, which would pass as model
// 521 if it were cut to 32 bits before the check. The KeyTwice cases need a check during parsing,
// because a parsed JSON object keeps one value per key.
INSTANTIATE_TEST_SUITE_P(
    Manifest, ManifestFaults,
    ::testing::Values(
        FaultCase{"NoObject", "[]", "manifest: must be an object"},
        FaultCase{"NoVersion", R"({"lines": []})", "version: missing"},
        FaultCase{"LaterVersion", R"({"version": 2, "lines": []})",
                  "version: 2 is not a version this tool reads (1)"},
        FaultCase{"VersionAsText", R"({"version": "1", "lines": []})",
                  "version: \"1\" is not a version this tool reads (1)"},
        FaultCase{"UnknownTopKey", R"({"version": 1, "lines": [], "line": []})",
                  "line: not a key of the manifest here"},
        FaultCase{"LinesNoList", R"({"version": 1, "lines": {}})", "lines: must be a list"},
        FaultCase{"KeyTwiceInABoard", WithBoard(R"({"board": 0, "model": 521, "board": 1})"),
                  "lines[0].chassis[0].boards[0].board: given twice"},
        FaultCase{"KeyTwiceAtTheTop", R"({"version": 1, "version": 1, "lines": []})", "version: given twice"},
        FaultCase{"NestedTooDeep", WithBoard(R"({"board": 0, "model": 521, "document": [[]]})"),
                  "lines[0].chassis[0].boards[0].document: nested deeper than a manifest (7 levels)"},
        FaultCase{"LineMissing", R"({"version": 1, "lines": [{"chassis": []}]})", "lines[0].line: missing"},
        FaultCase{"LineEmpty", R"({"version": 1, "lines": [{"line": "", "chassis": []}]})",
                  "lines[0].line: must be a device path, tcp://HOST:PORT or rfc2217://HOST:PORT"},
        FaultCase{"LineTwice",
                  R"({"version": 1, "lines": [{"line": "/dev/a", "chassis": []}, {"line": "/dev/a", "chassis": []}]})",
                  "lines[1].line: /dev/a is listed twice"},
        FaultCase{"ChassisTwice",
                  R"({"version": 1, "lines": [{"line": "/dev/a", "chassis": [{"address": 3, "boards": []}, {"address": 3, "boards": []}]}]})",
                  "lines[0].chassis[1].address: chassis 3 of /dev/a is listed twice"},
        FaultCase{"AddressAboveAByte",
                  R"({"version": 1, "lines": [{"line": "/dev/a", "chassis": [{"address": 256, "boards": []}]}]})",
                  "lines[0].chassis[0].address: 256 is out of range 0 to 255"},
        FaultCase{"AddressNegative",
                  R"({"version": 1, "lines": [{"line": "/dev/a", "chassis": [{"address": -1, "boards": []}]}]})",
                  "lines[0].chassis[0].address: -1 is out of range 0 to 255"},
        FaultCase{"AddressFraction",
                  R"({"version": 1, "lines": [{"line": "/dev/a", "chassis": [{"address": 1.5, "boards": []}]}]})",
                  "lines[0].chassis[0].address: 1.5 is not a whole number 0 to 255"},
        FaultCase{"BoardTwice", WithBoard(R"({"board": 2, "model": 521}, {"board": 2, "model": 531})"),
                  "lines[0].chassis[0].boards[1].board: board 2 of chassis 0 is listed twice"},
        FaultCase{"BoardMissing", WithBoard(R"({"model": 521})"), "lines[0].chassis[0].boards[0].board: missing"},
        FaultCase{"ModelMissing", WithBoard(R"({"board": 0})"), "lines[0].chassis[0].boards[0].model: missing"},
        FaultCase{"ModelUnknown", WithBoard(R"({"board": 0, "model": 522})"),
                  "lines[0].chassis[0].boards[0].model: 522 is not a model, allowed 521, 523, 524, 525, 526, "
                  "527, 528, 529, 531, 532, 533, 534"},
        FaultCase{"ModelBeyondAnInt", WithBoard(R"({"board": 0, "model": 4294967817})"),
                  "lines[0].chassis[0].boards[0].model: 4294967817 is not a model, allowed 521, 523, 524, 525, "
                  "526, 527, 528, 529, 531, 532, 533, 534"},
        FaultCase{"DocumentOfAnotherModel", WithBoard(R"({"board": 0, "model": 521, "document": "cell/a.531"})"),
                  "lines[0].chassis[0].boards[0].document: cell/a.531 is a 531 document, the entry names a 521"},
        FaultCase{"DocumentNoDocumentFile", WithBoard(R"({"board": 0, "model": 521, "document": "a.json"})"),
                  "lines[0].chassis[0].boards[0].document: a.json is not a document file (its extension names "
                  "the model: 521, 523, 524, 525, 526, 527, 528, 529, 531, 532, 533, 534)"},
        FaultCase{"DocumentNoText", WithBoard(R"({"board": 0, "model": 521, "document": 5})"),
                  "lines[0].chassis[0].boards[0].document: must be the path of a document file"},
        FaultCase{"UnknownBoardKey", WithBoard(R"({"board": 0, "model": 521, "gain": 1})"),
                  "lines[0].chassis[0].boards[0].gain: not a key of the manifest here"}),
    qrv500::test::CaseName());

TEST(Manifest, TooManyLinesAreRefused) {
  Json json = {{"version", 1}, {"lines", Json::array()}};
  // The <= makes one line more than the limit. Each gets its own name, so that the duplicate check
  // is not what refuses them.
  for (std::size_t i = 0; i <= kMaxManifestLines; ++i)
    json["lines"].push_back({{"line", "/dev/l" + std::to_string(i)}, {"chassis", Json::array()}});
  EXPECT_THROW(ParseRackManifest(json.dump()), ToolError);
  // With the last line gone the count is exactly the limit and the rest is unchanged. That it now
  // parses shows that the count alone was refused above.
  json["lines"].erase(json["lines"].size() - 1);
  EXPECT_EQ(ParseRackManifest(json.dump()).lines.size(), kMaxManifestLines);
}

TEST(Manifest, WrittenManifestReadsBackAsItWas) {
  RackManifest manifest;
  // Covers a network and a device line, boards with and without a document, and the highest
  // address and board, 255.
  manifest.lines = {{"tcp://cell:4001", {{0, {{0, 521, "a/x.521"}, {3, 533, {}}}}, {7, {{15, 524, {}}}}}},
                    {"/dev/ttyUSB1", {{255, {{255, 534, "b.534"}}}}}};
  const RackManifest back = ParseRackManifest(ManifestToJson(manifest).dump());
  ASSERT_EQ(back.lines.size(), 2u);
  // Comparing the JSON alone would miss a field that ManifestToJson leaves out on both sides, so
  // the lines below look at the parsed fields themselves.
  EXPECT_EQ(ManifestToJson(back), ManifestToJson(manifest));
  EXPECT_EQ(back.lines[0].chassis[0].boards[0].document, "a/x.521");
  EXPECT_TRUE(back.lines[0].chassis[0].boards[1].document.empty());
  // Each board becomes CHASSIS:BOARD=MODEL, joined by commas in manifest order: board 15 of
  // chassis 7 gives 7:15=524. Documents do not appear.
  EXPECT_EQ(SimulatedRack(back.lines[0]), "0:0=521,0:3=533,7:15=524");
}

// A text and what it must be split into; nullopt means that the text named no chassis or no board.
struct OnlyCase {
  const char* name;
  std::string text;
  std::string line;
  std::optional<int> chassis;
  std::optional<int> board;
};

// Two of the three line names contain a colon themselves, the same character that separates
// chassis and board in a filter.
class OnlyFilters : public ::testing::TestWithParam<OnlyCase> {
 protected:
  // Each filter names a chassis and board that the manifest lists.
  RackManifest manifest_{{{"tcp://cell:4001", {{2, {{15, 521, {}}}}}},
                          {"/dev/ttyS0", {{0, {{3, 521, {}}}}, {255, {{255, 521, {}}}}}},
                          {"/dev/odd:7", {{1, {{0, 521, {}}}}}}}};
};

TEST_P(OnlyFilters, MatchTheManifestsLines) {
  const OnlyFilter filter = ParseOnlyFilter(GetParam().text, manifest_);
  EXPECT_EQ(filter.line, GetParam().line);
  EXPECT_EQ(filter.chassis, GetParam().chassis);
  EXPECT_EQ(filter.board, GetParam().board);
}

INSTANTIATE_TEST_SUITE_P(
    Only, OnlyFilters,
    ::testing::Values(OnlyCase{"NetworkLine", "tcp://cell:4001", "tcp://cell:4001", std::nullopt, std::nullopt},
                      OnlyCase{"NetworkLineChassis", "tcp://cell:4001:2", "tcp://cell:4001", 2, std::nullopt},
                      OnlyCase{"NetworkLineBoard", "tcp://cell:4001:2:15", "tcp://cell:4001", 2, 15},
                      OnlyCase{"DeviceBoard", "/dev/ttyS0:0:3", "/dev/ttyS0", 0, 3},
                      OnlyCase{"ColonInTheDeviceName", "/dev/odd:7", "/dev/odd:7", std::nullopt, std::nullopt},
                      OnlyCase{"ColonInTheDeviceNameChassis", "/dev/odd:7:1", "/dev/odd:7", 1, std::nullopt},
                      OnlyCase{"HighestAddressAndBoard", "/dev/ttyS0:255:255", "/dev/ttyS0", 255, 255}),
    qrv500::test::CaseName());

TEST(Only, TextNamingNoLineIsAUsageError) {
  const RackManifest manifest{{{"/dev/ttyS0", {}}}};
  // An unlisted line, a number above 255, one number too many, a word for a number, and no text at
  // all.
  for (const char* text : {"/dev/ttyS1", "/dev/ttyS0:256", "/dev/ttyS0:1:2:3", "/dev/ttyS0:x", ""}) {
    try {
      ParseOnlyFilter(text, manifest);
      // ADD_FAILURE, unlike FAIL, lets the loop go on to the remaining texts.
      ADD_FAILURE() << "took " << text;
    } catch (const ToolError& error) {
      EXPECT_EQ(error.Status(), ExitStatus::kUsageOrFileError) << text;
    }
  }
}

TEST(Only, SelectionOfBoardsAndChassis) {
  // An entry without chassis and board stands for the whole line, so /dev/b has every place, even
  // 9:9. Board 2 of /dev/a is not selected although its chassis is.
  const ModuleSelection selection({{"/dev/a", 0, 3}, {"/dev/a", 0, 1}, {"/dev/b", std::nullopt, std::nullopt}});
  EXPECT_TRUE(selection.Has("/dev/a", 0, 3));
  EXPECT_FALSE(selection.Has("/dev/a", 0, 2));
  EXPECT_FALSE(selection.HasChassis("/dev/a", 1));
  EXPECT_TRUE(selection.Has("/dev/b", 9, 9));
  EXPECT_FALSE(selection.HasChassis("/dev/c", 0));
  // The boards come back in ascending order although 3 was given before 1.
  EXPECT_EQ(selection.NamedBoards("/dev/a", 0), (std::vector<int>{1, 3}));
  // An empty list does not mean that nothing is selected: /dev/b is selected whole, with no board
  // named. Has tells the two apart.
  EXPECT_TRUE(selection.NamedBoards("/dev/b", 0).empty());
  // A selection made from no entries restricts nothing, so code that builds one must not use an
  // empty list to mean "none".
  EXPECT_TRUE(ModuleSelection({}).Has("/dev/anything", 1, 2));
}

}  // namespace
}  // namespace qrv500::cli
