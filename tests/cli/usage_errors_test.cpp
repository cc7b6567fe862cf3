// Usage errors and bad files: exit status 2, a message that says what is wrong, and no
// file written. None of these gets as far as the chassis line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "named_case.h"
#include "ser2net_process.h"
#include "tool_fixture.h"

namespace qrv500::cli::test {
namespace {

using qrv500::test::operator<<;

using ::testing::HasSubstr;
using ::testing::Not;

// One bad command line and the refusal expected of it. The file in must_not_exist is given without
// "@", as PathOf takes it.
struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;  // "@name" stands for a file of the test's folder
  std::string message;
  std::string must_not_exist;  // empty: nothing to check
};

// Each case gets a folder of its own with the input files built again, so none sees what another
// left behind.
class CliUsageErrors : public ToolFixture, public ::testing::WithParamInterface<UsageCase> {
 protected:
  // The base must run first: it makes the folder that PathOf names. The order below matters too,
  // since the JSON files derive from the exported filter.json and the altered records from
  // filter.521 and gage.531.
  void SetUp() override {
    ToolFixture::SetUp();
    // The sound files come from the tool itself, so a failure of new or export stops here rather
    // than in a case about something else.
    ASSERT_EQ(Tool({"new", "521", "-o", PathOf("filter.521")}).exit_code, 0);
    ASSERT_EQ(Tool({"new", "531", "-o", PathOf("gage.531")}).exit_code, 0);
    ASSERT_EQ(Tool({"export", PathOf("filter.521"), "-o", PathOf("filter.json")}).exit_code, 0);
    Json bad = ReadJson("filter.json");
    // Gain indexes run from 0 to 9, so 12 is refused, and the message must point at
    // channels[3].gain.
    bad["channels"][3]["gain"] = 12;
    WriteJson("bad.json", bad);
    // Cut off after the comma, so the text is no complete JSON value.
    std::ofstream(PathOf("broken.json")) << "{\"model\": 521,";
    // Deep enough to exhaust the stack of anything that recurses through it.
    constexpr std::size_t kDeep = 100000;
    // The brackets balance, so depth alone, 100000 arrays within one another, is what the import
    // has to refuse.
    std::ofstream(PathOf("deep.json"))
        << "{\"model\": " << std::string(kDeep, '[') << std::string(kDeep, ']') << "}";
    // A Json object holds one value for each key, so the second gain is put in as text. Replacing
    // 0 characters inserts: the first "gain": "1" becomes "gain": "5", "gain": "1". Were that text
    // not found, replace would throw and the setup would fail.
    std::string twice = ReadText("filter.json");
    twice.replace(twice.find("\"gain\": \"1\""), 0, "\"gain\": \"5\", ");
    std::ofstream(PathOf("twice.json")) << twice;
    Json wrapped = ReadJson("filter.json");
    // The number is 4294967296 + 521, so only a check made before any narrowing can refuse it.
    wrapped["model"] = 4294967817ULL;  // 521 once narrowed to 32 bits
    WriteJson("wrapped.json", wrapped);
    // Nobody writes to these pipes, so a plain open for reading would wait without end; the
    // refusal has to come from the file's type.
    ASSERT_EQ(mkfifo(PathOf("pipe.521").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(PathOf("pipe.json").c_str(), 0600), 0);
    std::filesystem::copy_file(PathOf("filter.521"), PathOf("short.521"));
    // One byte less than the 204-byte filter record: the longest file that is still too short.
    std::filesystem::resize_file(PathOf("short.521"), 203);
    // Each record below differs from a sound one in a single field, so the message can only come
    // from that field. The second argument is the field's offset in the record; 12 lies past the
    // last gain index, 9.
    WriteRecordWith("gain12.521", 8, 12);          // channel 0's gain index
    WriteRecordWith("coupling2.521", 168, 2);
    // 256 is the first value above a byte: cut to 8 bits it would turn into address 0.
    WriteRecordWith("chassis256.521", 0, 256);
    WriteRecordWith("pacer999.521", 188, 999);
    // The cut-off is an eight-byte double, so its bit pattern is passed as an integer with size 8.
    // 1280 Hz is the very next double after the limit in the expected message, 1279.9999999999998.
    WriteRecordWith("nocode.531", 24, std::bit_cast<std::int64_t>(1280.0), 8, "gage.531");
  }

  // A copy of `from` with the little-endian `size`-byte value at offset.
  void WriteRecordWith(const std::string& name, std::streamoff offset, std::int64_t value,
                       int size = 4, const std::string& from = "filter.521") {
    // copy_file fails when the target exists, so each altered file needs a name of its own.
    std::filesystem::copy_file(PathOf(from), PathOf(name));
    // Opening for both reading and writing keeps the copy's other bytes; output alone would empty
    // the file.
    std::fstream file(PathOf(name), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    // Lowest byte first: 999 is 0x3E7, so the four bytes written are E7, 03, 00 and 00.
    for (int i = 0; i < size; ++i) file.put(static_cast<char>(value >> (8 * i)));
  }

  std::string ReadText(const std::string& name) const {
    std::ifstream in(PathOf(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::vector<std::string> Arguments(const std::vector<std::string>& pattern) const {
    std::vector<std::string> arguments;
    // Only a leading "@" counts, and it is dropped: "@x.521" becomes x.521 in the test's folder.
    // Anything else, such as a device address, passes unchanged.
    for (const auto& argument : pattern)
      arguments.push_back(argument.starts_with("@") ? PathOf(argument.substr(1)) : argument);
    return arguments;
  }
};

TEST_P(CliUsageErrors, ExitTwoWithAMessageAndNoFile) {
  const auto result = Tool(Arguments(GetParam().arguments));
  EXPECT_EQ(result.exit_code, 2) << Describe(result);
  EXPECT_THAT(result.err, HasSubstr(GetParam().message)) << Describe(result);
  // The refusal belongs on standard error alone, so that whoever reads the output cannot take it
  // for a result.
  EXPECT_EQ(result.out, "");
  // Checked only where the command could have created the file. Cases whose output is there
  // beforehand, such as gage.531 or pipe.json, leave the name empty.
  if (!GetParam().must_not_exist.empty()) {
    EXPECT_FALSE(std::filesystem::exists(PathOf(GetParam().must_not_exist)));
  }
}

// Many cases sit just past a limit: port 4 and channel 4 where 3 is the highest, board 256 where
// 255 is, network port 0 where 1 is the lowest. With --channels 0 5 the option takes the 0 alone
// and the 5 is left over, hence the hint about commas. ExportToAFifo shows that --force does not
// lift the demand for a regular file. A new case needs a name that no other case here has, since
// it becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsageErrors,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "A command is required", ""},
        UsageCase{"UnknownCommand", {"frobnicate"}, "frobnicate", ""},
        UsageCase{"UnknownModel", {"new", "522", "-o", "@x.522"}, "522 is not a model", "x.522"},
        UsageCase{"ModelNotANumber", {"new", "QRV521", "-o", "@x.521"}, "MODEL", "x.521"},
        UsageCase{"ExtensionOfAnotherModel", {"new", "521", "-o", "@x.531"}, "ends in .521", "x.531"},
        UsageCase{"MissingOutput", {"new", "521"}, "--output", ""},
        UsageCase{"PortOutOfRange", {"program", "@filter.521", "--port", "4"}, "--port", ""},
        UsageCase{"BoardAboveAByte", {"new", "521", "--board", "256", "-o", "@x.521"}, "--board", "x.521"},
        UsageCase{"DeviceAndSimulate", {"program", "@filter.521", "--simulate", "--device", "/dev/null"},
                  "excludes", ""},
        UsageCase{"LogOnARawNetworkLine", {"program", "@filter.521", "--device", "tcp://127.0.0.1:9", "--log"},
                  "--log works with local devices only, not with the network line tcp://127.0.0.1:9", ""},
        UsageCase{"LogOnAnRfc2217Line", {"read", "521", "-o", "@x.521", "--log", "--device", "rfc2217://[::1]:9"},
                  "--log works with local devices only, not with the network line rfc2217://[::1]:9", "x.521"},
        UsageCase{"NetworkPortBeyond16Bits", {"program", "@filter.521", "--device", "tcp://127.0.0.1:99999"},
                  "tcp://127.0.0.1:99999 is not a usable network line: the port of a network line is a number from 1 to 65535", ""},
        UsageCase{"NetworkPortZero", {"read", "521", "-o", "@x.521", "--device", "rfc2217://[::1]:0"},
                  "the port of a network line is a number from 1 to 65535", "x.521"},
        UsageCase{"NetworkLineWithoutPort", {"program", "@filter.521", "--device", "tcp://127.0.0.1"},
                  "tcp://127.0.0.1 is not a usable network line: a network line names its port after the host", ""},
        UsageCase{"NetworkLineWithoutHost", {"scan", "--device", "tcp://:4001"},
                  "a network line names its host", ""},
        UsageCase{"NetworkHostWithAControlCharacter", {"scan", "--device", "tcp://chas\x1b[2Jsis:4001"},
                  "tcp://chas\\x1b[2Jsis:4001 is not a usable network line: the host of a network line has no control characters", ""},
        UsageCase{"BadRack", {"scan", "--simulate", "--rack", "0:0=522"}, "no plug-in module model 522", ""},
        UsageCase{"RackWithoutSimulate", {"program", "@filter.521", "--rack", "0:0=521"}, "--simulate", ""},
        UsageCase{"SimOptionWithoutSimulate", {"program", "@filter.521", "--sim-option", "log"}, "--simulate", ""},
        UsageCase{"SimOptionTheSimulatorRefuses",
                  {"autozero", "@gage.531", "--simulate", "--sim-option", "auto-zero=0:0:1=3"},
                  "qrv500-sim: --auto-zero: the rack has no strain gage module at 0:0", ""},
        UsageCase{"UnknownSimOption", {"scan", "--simulate", "--sim-option", "bogus"}, "unknown option --bogus", ""},
        UsageCase{"SimOptionHelp", {"scan", "--simulate", "--sim-option", "help"}, "qrv500-sim --help", ""},
        UsageCase{"SimOptionVersion", {"scan", "--simulate", "--sim-option", "version"}, "qrv500-sim --help", ""},
        UsageCase{"MistypedCommand", {"shwo", "@filter.521"},
                  "unknown command 'shwo' (did you mean 'show'?)", ""},
        UsageCase{"MistypedCommandAfterOptions", {"--port", "1", "verfy", "@filter.521"},
                  "unknown command 'verfy' (did you mean 'verify'?)", ""},
        UsageCase{"NoCommandNear", {"xyzzy"}, "unknown command 'xyzzy'; the commands are new, show,", ""},
        UsageCase{"HelpOfAMistypedCommand", {"help", "shwo"}, "unknown command 'shwo' (did you mean 'show'?)", ""},
        UsageCase{"HelpOfAMistypedRackCommand", {"help", "rack", "nit"},
                  "unknown command 'nit' (did you mean 'init'?)", ""},
        UsageCase{"AutoZeroWithNoChannelChosen", {"autozero", "@gage.531"},
                  "gage.531: no channel to calibrate: the document checks no \"Calibrate Channel\" box", ""},
        UsageCase{"PortNameBeyondCom4", {"program", "@filter.521", "--port", "COM5"}, "--port", ""},
        UsageCase{"ChannelOutOfRange", {"autozero", "@gage.531", "--channels", "0,4"}, "--channels", ""},
        UsageCase{"ChannelsBySpacesAfterTheFile", {"autozero", "@gage.531", "--channels", "0", "5"},
                  "not expected: 5 (--channels takes the channels, 0 to 3, separated by commas", ""},
        UsageCase{"ChannelsBySpacesBeforeTheFile", {"autozero", "--channels", "0", "2", "@gage.531"},
                  "(--channels takes the channels, 0 to 3, separated by commas", ""},
        UsageCase{"ArgumentNothingTakes", {"autozero", "@gage.531", "@filter.521"},
                  "The following argument was not expected: ", ""},
        UsageCase{"NameThatIsOnlyAnExtension", {"new", "521", "-o", "@.521"},
                  "needs a name before its extension, such as settings.521", ".521"},
        UsageCase{"NewOverAnExistingFile", {"new", "531", "-o", "@gage.531"},
                  "gage.531: already exists (use --force to replace it)", ""},
        UsageCase{"ReadOverAnExistingFile", {"read", "521", "-o", "@filter.521"},
                  "filter.521: already exists (use --force to replace it)", ""},
        UsageCase{"AutoZeroOfAFilter", {"autozero", "@filter.521"}, "strain gage document", ""},
        UsageCase{"MissingFile", {"show", "@none.521"}, "No such file", ""},
        UsageCase{"ShortFile", {"program", "@short.521"},
                  "short.521\" holds 203 bytes, too short for a 521 document, whose record is 204 bytes.\n", ""},
        UsageCase{"NotADocument", {"verify", "@filter.json"}, "not a document file", ""},
        UsageCase{"ValueTheDriversCannotTake", {"program", "@gain12.521"}, "Channel 0 Gain: 12 is not a gain (the drivers cannot take the file's value)", ""},
        UsageCase{"CouplingTheDriverRefuses", {"program", "@coupling2.521"},
                  "Coupling: 2 is not 0 or 1 and counts as AC (the drivers cannot take the file's value)", ""},
        UsageCase{"ChassisAddressAboveAByte", {"verify", "@chassis256.521"},
                  "Chassis Address: 256 is above 255 (the drivers", ""},
        UsageCase{"PacerClockAboveAByte", {"program", "@pacer999.521"},
                  "Pacer Clock: 999 is above 255 (the drivers", ""},
        UsageCase{"CutoffWithoutACode", {"program", "@nocode.531"},
                  "Channel 0 Filter Fc: 1280 Hz is above 1279.9999999999998 Hz (the drivers", ""},
        UsageCase{"ExportOfAMissingFile", {"export", "@none.521", "-o", "@none.json"}, "No such file", "none.json"},
        UsageCase{"ImportOutOfRange", {"import", "@bad.json", "-o", "@bad.521"},
                  "channels[3].gain: 12 is out of range, allowed \"1\", \"2\", \"5\", \"10\", \"20\", \"50\", \"100\", \"200\", \"500\", \"1000\" or an index 0 to 9", "bad.521"},
        UsageCase{"ImportNotJson", {"import", "@broken.json", "-o", "@broken.521"}, "not JSON", "broken.521"},
        UsageCase{"ImportNestedTooDeep", {"import", "@deep.json", "-o", "@deep.521"},
                  "nested deeper than a document", "deep.521"},
        UsageCase{"ImportKeyGivenTwice", {"import", "@twice.json", "-o", "@twice.521"},
                  "gain: given twice", "twice.521"},
        UsageCase{"ImportModelBeyondAnInt", {"import", "@wrapped.json", "-o", "@wrapped.521"},
                  "4294967817 is not a model", "wrapped.521"},
        UsageCase{"ShowOfAFifo", {"show", "@pipe.521"}, "not a regular file", ""},
        UsageCase{"ImportOfAFifo", {"import", "@pipe.json", "-o", "@piped.521"}, "not a regular file",
                  "piped.521"},
        UsageCase{"ExportToAFifo", {"export", "@filter.521", "-o", "@pipe.json", "--force"}, "not a regular file", ""},
        UsageCase{"ImportExtensionOfAnotherModel", {"import", "@filter.json", "-o", "@other.524"},
                  "ends in .521", "other.524"},
        UsageCase{"ReadToTheWrongExtension", {"read", "531", "-o", "@read.521"}, "ends in .531", "read.521"}),
    qrv500::test::CaseName());

// Starts with an empty folder, unlike CliUsageErrors, so each test makes the files it needs.
class CliFiles : public ToolFixture {};

TEST_F(CliFiles, ForceWritesAnyExtension) {
  const auto result = Tool({"new", "531", "-o", PathOf("gage.bin"), "--force"});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
  // --force waives the extension, not the format: the file still has the 160 bytes of a strain
  // gage record.
  EXPECT_EQ(std::filesystem::file_size(PathOf("gage.bin")), 160u);
}

TEST_F(CliFiles, ShowWarnsOfValuesTheDriversCannotTake) {
  ASSERT_EQ(Tool({"new", "521", "-o", PathOf("ok.521")}).exit_code, 0);
  std::filesystem::copy_file(PathOf("ok.521"), PathOf("odd.521"));
  {
    // The inner block closes the stream, so the change is in the file before the tool reads it.
    std::fstream file(PathOf("odd.521"), std::ios::in | std::ios::out | std::ios::binary);
    // The gain indexes start at 8 and take four bytes each, so channel 5 is at 28. One byte is
    // enough: the small index already there leaves the upper three at zero, and the value becomes
    // 40.
    file.seekp(8 + 4 * 5);  // channel 5's gain index
    file.put(static_cast<char>(40));
  }
  const auto result = Tool({"show", PathOf("odd.521")});
  // show tolerates what program refuses: it puts a valid gain in place of the bad one, warns on
  // standard error and still succeeds.
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_THAT(result.err, HasSubstr("odd.521: Channel 5 Gain: 40 is not a gain; set to 1\n"));
}

// The whole line: the system's text, then the file as named and why it will not do,
// whatever bytes the name holds.
TEST_F(CliFiles, ShortFileIsNamedWithWhatIsWrong) {
  ASSERT_EQ(Tool({"new", "531", "-o", PathOf("gage.531")}).exit_code, 0);
  // A strain gage document under a filter extension: 160 bytes where a 521 document needs 204.
  std::filesystem::copy_file(PathOf("gage.531"), PathOf("gage.521"));
  // The bytes FF and FE occur in no UTF-8 text, so the name has to pass through the tool as raw
  // bytes.
  std::ofstream(PathOf("rig-\xff\xfe.521"), std::ios::binary) << "123456789";
  // The hint about a strain gage document follows from the size: 160 is exactly that record, while
  // 9 fits neither family.
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"gage.521",
       " holds 160 bytes, too short for a 521 document, whose record is 204 bytes. It is the size of a strain "
       "gage document (531 to 534)."},
      {"rig-\xff\xfe.521", " holds 9 bytes, too short for a 521 document, whose record is 204 bytes."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = Tool({"show", PathOf(c.name)});
    EXPECT_EQ(result.exit_code, 2) << Describe(result);
    // Equality rather than a substring, so that any extra line on standard error fails as well.
    EXPECT_EQ(result.err, "Unexpected file format. \"" + PathOf(c.name) + "\"" + c.why + "\n");
  }
}

// What follows the record is lost when the document is saved again: said, and the
// record itself still programs the module.
TEST_F(CliFiles, ShowAndProgramReportBytesAfterTheRecord) {
  ASSERT_EQ(Tool({"new", "521", "-o", PathOf("long.521")}).exit_code, 0);
  // Append mode keeps the record and makes the file 204 + 3 = 207 bytes long.
  std::ofstream(PathOf("long.521"), std::ios::app | std::ios::binary) << "abc";
  // program runs against a simulated rack with a 521 in it, so exit status 0 shows that the extra
  // bytes do not stop the module from being programmed.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"show", PathOf("long.521")},
        std::vector<std::string>{"program", PathOf("long.521"), "--simulate", "--rack", "0:0=521"}}) {
    SCOPED_TRACE(arguments[0]);
    const auto result = Tool(arguments);
    EXPECT_EQ(result.exit_code, 0) << Describe(result);
    EXPECT_THAT(result.err, HasSubstr("long.521: 3 bytes after the 204-byte record; left out\n"));
  }
}

// As in git: "help COMMAND" is what "COMMAND --help" prints.
TEST_F(CliFiles, HelpOfACommandIsThatCommandsHelp) {
  // The cases cover help with no name, with a command, and with a command inside another command.
  const struct {
    std::vector<std::string> help;
    std::vector<std::string> same_as;
    const char* usage;
  } cases[] = {
      {{"help"}, {"--help"}, "Usage: qrv500 [OPTIONS] [SUBCOMMAND]"},
      {{"help", "show"}, {"show", "--help"}, "Usage: qrv500 show [OPTIONS] FILE"},
      {{"help", "rack", "init"}, {"rack", "init", "--help"}, "Usage: qrv500 rack init"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.usage);
    const auto help = Tool(test.help);
    EXPECT_EQ(help.exit_code, 0) << Describe(help);
    // Without this check, two outputs that were both empty would count as equal.
    EXPECT_THAT(help.out, HasSubstr(test.usage));
    EXPECT_EQ(help.out, Tool(test.same_as).out);
  }
}

TEST_F(CliFiles, HelpExitsZero) {
  const auto result = Tool({"--help"});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
  // A command's name in the output shows that help was really printed, not just that the run
  // succeeded.
  EXPECT_THAT(result.out, HasSubstr("autozero-reset"));
}

// Every bounded option names its range in words, never as the parser's INT:INT pair.
TEST_F(CliFiles, HelpNamesTheRangeOfEachBoundedOption) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> shown;
  };
  // Each text holds the option, its placeholder and its range together, so a range printed beside
  // the wrong option fails.
  const Case cases[] = {
      {{"--help"}, {"--port N (0 to 3)", "--chassis N (0 to 255)", "--board N (0 to 255)"}},
      {{"autozero", "--help"}, {"--channels N[,N...] (0 to 3)"}},
      {{"scan", "--help"}, {"--last-board N (0 to 255)"}},
  };
  for (const Case& c : cases) {
    // With a single argument, front and back are the same, and the trace reads "--help --help".
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
    const auto result = Tool(c.arguments);
    EXPECT_EQ(result.exit_code, 0) << Describe(result);
    for (const auto& text : c.shown) EXPECT_THAT(result.out, HasSubstr(text));
    EXPECT_THAT(result.out, Not(HasSubstr("INT:INT")));
  }
}

// A flag's exclusions follow its text, not its name, where the parser would put them.
TEST_F(CliFiles, HelpSaysWhatAFlagExcludesAfterItsText) {
  const auto result = Tool({"--help"});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
  // Each text spans the end of a description and the exclusion behind it, so it matches only when
  // the two stand in this order on one line.
  for (const char* text :
       {"--simulate                  talk to a simulated chassis started for this run (not with --device)",
        "record nothing in the journal (not with --journal or --journal-required)",
        "be written (not with --no-journal)"})
    EXPECT_THAT(result.out, HasSubstr(text));
  // The parser's own wording must be gone too, or the exclusion would be given twice.
  EXPECT_THAT(result.out, Not(HasSubstr("Excludes")));
}

// Without --port and --device the tool opens the port and device that the window
// program keeps; whichever it opens, it names the COM port, its index and the device.
TEST_F(CliFiles, TheWindowProgramsSettingsChooseTheLine) {
  ASSERT_EQ(Tool({"new", "521", "-o", PathOf("filter.521")}).exit_code, 0);
  // Neither path exists, so the open fails and the message tells which port and device were
  // chosen.
  const std::string com1 = PathOf("no-com1");
  const std::string com2 = PathOf("no-com2");
  // COM2's value is quoted and COM1's is not; the expected messages show both without quotes.
  // Port=1 is an index, so it means COM2.
  WriteWindowSettings("[Comm]\nCOM1=" + com1 + "\nCOM2=\"" + com2 + "\"\nPort=1\n");
  struct Case {
    std::vector<std::string> options;
    std::string named;
  };
  // With no options, Port=1 picks COM2. --port overrides that choice, by name in upper or lower
  // case or by index. --device replaces only the device: the last case keeps the name COM1 but
  // opens com2's path.
  const Case cases[] = {
      {{}, "COM2 (index 1): " + com2 + " (kelvo500's settings)\nCannot open COM2 (" + com2 + ")"},
      {{"--port", "COM1"}, "COM1 (index 0): " + com1 + " (kelvo500's settings)\nCannot open COM1 (" + com1 + ")"},
      {{"--port", "com2"}, "COM2 (index 1): " + com2 + " (kelvo500's settings)"},
      {{"--port", "0", "--device", com2}, "COM1 (index 0): " + com2 + " (--device)\nCannot open COM1 (" + com2 + ")"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"program", PathOf("filter.521")};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(::testing::PrintToString(c.options));
    const auto result = Tool(arguments);
    // Status 1, not 2: the command line was sound and opening the device failed.
    EXPECT_EQ(result.exit_code, 1) << Describe(result);
    EXPECT_THAT(result.err, HasSubstr(c.named));
  }
}

TEST_F(CliFiles, ForceReplacesAnExistingFile) {
  // Board 4 marks the old file. The second run gives no --board and so writes 0, which lets one
  // byte tell the two files apart.
  ASSERT_EQ(Tool({"new", "531", "--board", "4", "-o", PathOf("gage.531")}).exit_code, 0);
  const auto result = Tool({"new", "531", "-o", PathOf("gage.531"), "--force"});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
  std::ifstream file(PathOf("gage.531"), std::ios::binary);
  file.seekg(4);  // the board number
  // This reads the lowest byte of the number. A file that ends before it gives end-of-file, which
  // is not 0 and fails too.
  EXPECT_EQ(file.get(), 0) << "the old file was not replaced";
}

// A link whose target is missing is still a name in use: writing through it would make
// a file wherever it points.
TEST_F(CliFiles, ADanglingLinkAtTheOutputCountsAsExisting) {
  // Inputs for the export and import cases, so that the link at the output is the only thing wrong
  // with them.
  ASSERT_EQ(Tool({"new", "521", "-o", PathOf("filter.521")}).exit_code, 0);
  ASSERT_EQ(Tool({"export", PathOf("filter.521"), "-o", PathOf("filter.json")}).exit_code, 0);
  const struct {
    std::vector<std::string> arguments;  // the output last
    const char* link;
  } cases[] = {
      {{"new", "521", "-o"}, "new.521"},
      {{"read", "521", "--simulate", "-o"}, "read.521"},
      {{"export", PathOf("filter.521"), "-o"}, "export.json"},
      {{"import", PathOf("filter.json"), "-o"}, "import.521"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.link);
    const std::string target = PathOf(std::string("elsewhere-") + test.link);
    // The target is never created, so the link dangles from the start.
    std::filesystem::create_symlink(target, PathOf(test.link));
    std::vector<std::string> arguments = test.arguments;
    // The output goes last, as the value of the trailing -o.
    arguments.push_back(PathOf(test.link));
    const auto result = Tool(arguments);
    EXPECT_EQ(result.exit_code, 2) << Describe(result);
    EXPECT_THAT(result.err, HasSubstr(std::string(test.link) + ": already exists (use --force to replace it)"));
    // A file written through the link would turn up under this name, even if the command reported
    // a refusal.
    EXPECT_FALSE(std::filesystem::exists(target));
  }
}

TEST_F(CliFiles, PortThatCannotBeOpenedLeadsWithTheDeviceAndTheReason) {
  ASSERT_EQ(Tool({"new", "521", "-o", PathOf("filter.521")}).exit_code, 0);
  struct Case {
    std::string device;
    std::string message;
    // Whether the message may mention 8250, as it does for a local device and must not for a
    // network line.
    bool names_8250;
  };
  const std::string missing = PathOf("no-such-tty");
  // Nothing should be listening on this port, so the loopback address refuses the connection at
  // once instead of letting it time out.
  const std::string refused = "tcp://127.0.0.1:" + std::to_string(qrv500::test::FreeLoopbackPort());
  const Case cases[] = {
      {missing, "Cannot open COM1 (" + missing + "): no such device.\nSERIAL COMMUNICATION ERROR: No 8250", true},
      // The status of a network line that is not there names no serial hardware.
      {refused, "Cannot open COM1 (" + refused + "): connection refused.\nSERIAL COMMUNICATION ERROR: Connect Failure", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    // The device comes from the case itself; device_ stays empty, or the option would be given
    // twice.
    const auto result = Tool({"program", PathOf("filter.521"), "--device", c.device});
    EXPECT_EQ(result.exit_code, 1) << Describe(result);
    EXPECT_THAT(result.err, HasSubstr(c.message));
    // Only the network case needs this check; the text expected for the local device already
    // contains "No 8250".
    if (!c.names_8250) {
      EXPECT_THAT(result.err, Not(HasSubstr("8250")));
    }
  }
}

}  // namespace
}  // namespace qrv500::cli::test
