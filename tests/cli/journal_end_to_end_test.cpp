// The journal as the tool writes and reads it, against a simulated chassis: a record for
// every operation on a module, what happens when the journal cannot be written, and
// the commands that list, verify and give back what a record holds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>

#include "filled_documents.h"
#include "journal_append.h"
#include "simulated_chassis.h"
#include "tool_fixture.h"

namespace qrv500::cli::test {
namespace {

using ::testing::HasSubstr;

// These must agree with the rack string in SetUp, which puts the 521 at board 1 and the 531 at
// board 2.
constexpr int kFilterBoard = 1;
constexpr int kGageBoard = 2;

// Reads in binary so that documents can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Returns the records in file order. A line without a "record" key, such as the journal's first
// line, is left out, so element 0 is record 1. A line that is not JSON throws and fails the test.
std::vector<Json> Records(const std::string& path) {
  std::vector<Json> records;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    Json json = Json::parse(line);
    if (json.contains("record")) records.push_back(std::move(json));
  }
  return records;
}

// Runs the tool against a simulated chassis inside the test process, with a journal and two
// documents in the test's folder. Journalled runs the tool with that journal, and Requests tells
// whether a run reached the chassis.
class CliJournal : public ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    chassis_.emplace("0:1=521,0:2=531");
    // The base fixture's device_ has to name the simulated line before the tool works a module.
    device_ = chassis_->DevicePath();
    journal_ = PathOf("journal.jsonl");
    filter_ = PathOf("filled.521");
    auto filled = documents::test::FilledDocument(521);
    // The filled document has an address of its own, so it is pointed at the rack's 521 before it
    // is saved.
    filled->SetModuleAddress(0, kFilterBoard);
    ASSERT_TRUE(filled->OnSaveDocument(filter_).ok());
    gage_ = PathOf("gage.531");
    ASSERT_EQ(Tool({"new", "531", "--board", std::to_string(kGageBoard), "-o", gage_}).exit_code, 0);
  }

  // The tool with the test's journal.
  ProgramResult Journalled(std::vector<std::string> arguments) const {
    // --journal is an option of the tool and not of a command, so the pair goes in front of the
    // command's name.
    arguments.insert(arguments.begin(), {"--journal", journal_});
    return Tool(std::move(arguments));
  }

  // Asks the chassis how many requests it has received. Tests take the count before and after a
  // run: an equal count proves that nothing was sent, a higher one that the module was worked.
  unsigned Requests() {
    unsigned count = 0;
    chassis_->With([&count](sim::Chassis& chassis) { count = chassis.RequestCount(); });
    return count;
  }

  // Optional because the chassis is built in SetUp, from the rack string, and not together with
  // the fixture.
  std::optional<qrv500::test::SimulatedChassis> chassis_;
  std::string journal_;
  std::string filter_;
  std::string gage_;
};

// One run of the tool and the record it must leave. The arguments may hold the words FILTER, GAGE
// and READ, which the test replaces with paths, since the test's folder is known only at run time.
struct OperationCase {
  const char* name;
  std::vector<std::string> arguments;  // {} stands for the 521 document, {gage} for the 531's
  const char* operation;
  int model;
  int board;
  const char* status_text;
  // Expects both "settings" and "settings_sha256" when true, and neither when false.
  bool settings;
  const char* extra_key;  // "changed", "differences" or nullptr
};

// One record per operation, with who, where and what, written before the tool exits.
TEST_F(CliJournal, EachOperationLeavesItsRecord) {
  // The cases share one module state and one journal, so their order counts: verify can find a
  // match only because program ran before it.
  const OperationCase cases[] = {
      {"program", {"program", "FILTER"}, "program", 521, kFilterBoard, "MODULE PROGRAMMED SUCCESSFULLY", true, nullptr},
      {"read", {"read", "521", "--board", "1", "-o", "READ"}, "read", 521, kFilterBoard, "MODULE READ SUCCESSFULLY",
       true, nullptr},
      {"verify", {"verify", "FILTER"}, "verify", 521, kFilterBoard, "the module matches", true, "differences"},
      {"autozero", {"autozero", "--channels", "0,2", "GAGE"}, "autozero", 531, kGageBoard,
       "Automatic Zero Calibration Complete", false, "changed"},
      {"autozero-reset", {"autozero-reset", "GAGE"}, "autozero-reset", 531, kGageBoard,
       "Automatic Zero All Channels Reset Complete", false, "changed"},
  };
  std::size_t count = 0;
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
      arguments.push_back(argument == "FILTER" ? filter_ : argument == "GAGE" ? gage_
                          : argument == "READ" ? PathOf("read.521") : argument);
    const auto result = Journalled(arguments);
    ASSERT_EQ(result.exit_code, 0) << Describe(result);
    const std::vector<Json> records = Records(journal_);
    // Each run must add exactly one record and keep the earlier ones, so the size rises by one
    // with each case.
    ASSERT_EQ(records.size(), ++count);
    const Json& record = records.back();
    EXPECT_EQ(record["operation"], c.operation);
    EXPECT_EQ(record["model"], c.model);
    EXPECT_EQ(record["chassis"], 0);
    EXPECT_EQ(record["board"], c.board);
    EXPECT_EQ(record["line"]["device"], device_);
    EXPECT_EQ(record["line"]["com_index"], 0);
    EXPECT_EQ(record["status"], 0);
    EXPECT_THAT(record["status_text"].get<std::string>(), HasSubstr(c.status_text));
    EXPECT_EQ(record["program"], "qrv500");
    EXPECT_EQ(record["pid"].is_number_integer(), true);
    // The tool runs as a child of this process and so has the same user id.
    EXPECT_EQ(record["uid"], getuid());
    // The times can be compared as text, because their parts have a fixed width and run from the
    // year down to the fraction of a second.
    EXPECT_LE(record["start"].get<std::string>(), record["end"].get<std::string>());
    EXPECT_EQ(record.contains("settings"), c.settings);
    EXPECT_EQ(record.contains("settings_sha256"), c.settings);
    if (c.extra_key) {
      EXPECT_TRUE(record.contains(c.extra_key));
    }
  }
  // The five records are the five cases above; a case added there changes this number.
  const auto verified = Journalled({"journal", "verify"});
  EXPECT_EQ(verified.exit_code, 0) << Describe(verified);
  EXPECT_THAT(verified.out, HasSubstr("intact: 5 records"));
}

// What the module was set to is one command away, as the very file that was sent.
TEST_F(CliJournal, SettingsOfARecordAreTheDocumentByteForByte) {
  ASSERT_EQ(Journalled({"program", filter_}).exit_code, 0);
  ASSERT_EQ(Journalled({"read", "521", "--board", std::to_string(kFilterBoard), "-o", PathOf("read.521")}).exit_code, 0);
  // Record 1 came from program and record 2 from read. Both must give back the very bytes of their
  // file, whether it was sent to the module or saved from it.
  for (const auto& [number, original] : {std::pair{"1", filter_}, std::pair{"2", PathOf("read.521")}}) {
    SCOPED_TRACE(number);
    const std::string given = PathOf(std::string("given") + number + ".521");
    const auto result = Journalled({"journal", "settings", number, "-o", given});
    ASSERT_EQ(result.exit_code, 0) << Describe(result);
    EXPECT_EQ(ReadAll(given), ReadAll(original));
  }
  // Becomes record 3. An autozero record has no settings, so asking for them is answered with exit
  // code 2 and no document.
  const auto autozero = Journalled({"autozero", "--channels", "1", gage_});
  ASSERT_EQ(autozero.exit_code, 0) << Describe(autozero);
  const auto none = Journalled({"journal", "settings", "3", "-o", PathOf("none.531")});
  EXPECT_EQ(none.exit_code, 2) << Describe(none);
  EXPECT_THAT(none.err, HasSubstr("holds no settings"));

  // Settings edited in the journal are not handed out as the module's.
  std::string text = ReadAll(journal_);
  const std::size_t gain = text.find("\"gain\":\"");
  ASSERT_NE(gain, std::string::npos);
  // The text searched for is 8 characters long, so gain + 8 is the first digit of the value.
  // Changing 1 to 2, or any other digit to 1, keeps the line's length and leaves it valid JSON, so
  // only the hash can give the change away.
  text[gain + 8] = text[gain + 8] == '1' ? '2' : '1';
  // The unnamed stream is closed at the end of the statement, so the text is in the file before
  // the tool reads it.
  std::ofstream(journal_, std::ios::trunc) << text;
  const auto edited = Journalled({"journal", "settings", "1", "-o", PathOf("edited.521")});
  EXPECT_EQ(edited.exit_code, 1) << Describe(edited);
  EXPECT_THAT(edited.err, HasSubstr("do not match their hash"));
  // The hash has to be checked before the output file is written, so a refusal leaves no document
  // behind.
  EXPECT_FALSE(std::filesystem::exists(PathOf("edited.521")));
}

// One way to keep the journal from being written, and the words with which both the refusal and
// the warning must explain it.
struct UnwritableCase {
  const char* name;
  // Makes the journal at path unwritable; may set a file size limit for the tool's run.
  std::function<void(const std::string& path, std::optional<rlim_t>& size_limit)> make;
  const char* says;
};

// The journal that cannot be written: the module is still programmed and the user
// told; a required journal keeps the tool off the module.
TEST_F(CliJournal, UnwritableJournalTellsOrRefuses) {
  const UnwritableCase cases[] = {
      {"read-only",
       [](const std::string& path, std::optional<rlim_t>&) {
         // Braces, because std::ofstream(path); would declare a variable called path and create no
         // file.
         std::ofstream{path};
         chmod(path.c_str(), 0440);
       },
       "read-only"},
      {"symbolic link",
       [this](const std::string& path, std::optional<rlim_t>&) {
         // The target exists and can be written, so it is the link itself that makes the tool
         // refuse.
         std::ofstream{PathOf("elsewhere")};
         std::filesystem::create_symlink(PathOf("elsewhere"), path);
       },
       "symbolic link"},
      {"FIFO", [](const std::string& path, std::optional<rlim_t>&) { mkfifo(path.c_str(), 0640); },
       "not a regular file"},
      // The kernel refuses the write as it does on a full disk.
      {"file size limit",
       [](const std::string& path, std::optional<rlim_t>& size_limit) {
         // The empty file exists before the limit applies, so the failure comes from writing the
         // record and not from creating the file. Sixteen bytes cannot hold the JSON of a record.
         std::ofstream{path};
         size_limit = 16;
       },
       "too large"},
  };
  for (const UnwritableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a journal path of its own, since what the case before left behind cannot be
    // written. Journalled picks the path up from journal_.
    journal_ = PathOf(std::string(c.name) + ".jsonl");
    std::optional<rlim_t> size_limit;
    c.make(journal_, size_limit);
    // Under a size limit the test process waits only; its own writes come after.
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    // Runs the tool under the case's size limit, if it has one. A child process inherits the
    // limits, so the limit is set on the test process just before the run and taken back right
    // after it.
    const auto limited = [&](std::vector<std::string> arguments) {
      if (size_limit) {
        rlimit tight = old_limit;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the process
        // raise the soft one again without privileges.
        tight.rlim_cur = *size_limit;
        setrlimit(RLIMIT_FSIZE, &tight);
      }
      const auto result = Journalled(std::move(arguments));
      setrlimit(RLIMIT_FSIZE, &old_limit);
      return result;
    };
    // One count serves both runs: it must be unchanged after the refused run and higher after the
    // one that programs.
    const unsigned before = Requests();
    const auto refused = limited({"--journal-required", "program", filter_});
    EXPECT_EQ(refused.exit_code, 1) << Describe(refused);
    EXPECT_THAT(refused.err, HasSubstr(c.says));
    EXPECT_THAT(refused.err, HasSubstr("nothing was sent to the module"));
    EXPECT_EQ(Requests(), before);

    const auto programmed = limited({"program", filter_});
    // Without --journal-required a failed journal is a warning only: the exit code and standard
    // output are those of a normal run, and the reason goes to standard error.
    EXPECT_EQ(programmed.exit_code, 0) << Describe(programmed);
    EXPECT_EQ(programmed.out, "MODULE PROGRAMMED SUCCESSFULLY\n");
    EXPECT_THAT(programmed.err, HasSubstr("the journal could not be written"));
    EXPECT_THAT(programmed.err, HasSubstr(c.says));
    EXPECT_GT(Requests(), before);
    // Runs without the journal and outside the size limit, to confirm from the module that the
    // settings did arrive.
    EXPECT_EQ(Tool({"--no-journal", "verify", filter_}).exit_code, 0);
  }
}

// A disk that is really full, where this test may mount a small one of its own.
TEST_F(CliJournal, FullDiskTellsOrRefuses) {
  const std::string disk = PathOf("disk");
  std::filesystem::create_directory(disk);
  // Mounting takes privileges that an ordinary test run lacks, and the test is then skipped and
  // not failed.
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no small disk to fill here (mounting needs root); the file size limit case stands for it";
  journal_ = disk + "/journal.jsonl";
  {
    // Writes blocks until one fails. At 4096 bytes each, 64 KiB has room for no more than 16. The
    // braces close the file before the tool is run.
    std::ofstream filler(disk + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  const unsigned before = Requests();
  const auto refused = Journalled({"--journal-required", "program", filter_});
  const auto programmed = Journalled({"program", filter_});
  // Unmounted before the results are checked. Both results are already held in memory, and the
  // small disk is gone whichever of the checks fail.
  umount(disk.c_str());
  EXPECT_EQ(refused.exit_code, 1) << Describe(refused);
  EXPECT_THAT(refused.err, HasSubstr("nothing was sent to the module"));
  EXPECT_EQ(programmed.exit_code, 0) << Describe(programmed);
  EXPECT_THAT(programmed.err, HasSubstr("No space left on device"));
  EXPECT_GT(Requests(), before);
}

TEST_F(CliJournal, NoJournalSaysSo) {
  const auto result = Tool({"--no-journal", "program", filter_});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_THAT(result.err, HasSubstr("the journal is off (--no-journal)"));
  // With the journal off, nothing may be created at the tool's usual place in the test's folder
  // either.
  EXPECT_FALSE(std::filesystem::exists(PathOf("state")));
  ::setenv("KELVO500_JOURNAL", "", 1);
  // A variable that is set but empty turns the journal off, just as the option does. It is unset
  // again before the checks, so that it does not reach later tests in this process.
  const auto variable = Tool({"program", filter_});
  ::unsetenv("KELVO500_JOURNAL");
  EXPECT_EQ(variable.exit_code, 0) << Describe(variable);
  EXPECT_THAT(variable.err, HasSubstr("the journal is off (KELVO500_JOURNAL)"));
}

// The rack's line processes record each module they work, in the journal of the
// rack command's options; a required journal that cannot be written starts no line.
TEST_F(CliJournal, RackLinesRecordEachModule) {
  std::filesystem::create_directories(PathOf("documents"));
  // No address is set in this document; the manifest names the board that its records are checked
  // for below.
  auto gage = documents::test::FilledDocument(531);
  ASSERT_TRUE(gage->OnSaveDocument(PathOf("documents/gage.531")).ok());
  // Each entry ties a board to its model and document. The 521 comes first, and the records below
  // are expected in that order.
  const Json boards = Json::array({{{"board", kFilterBoard}, {"model", 521}, {"document", filter_}},
                                   {{"board", kGageBoard}, {"model", 531}, {"document", PathOf("documents/gage.531")}}});
  WriteJson("manifest.json",
            {{"version", 1}, {"lines", {{{"line", device_}, {"chassis", {{{"address", 0}, {"boards", boards}}}}}}}});
  const std::string manifest = PathOf("manifest.json");
  const std::string saved_device = device_;
  // The path is kept in saved_device, since the records are compared with it and the fixture gets
  // it back after the rack runs.
  device_.clear();  // the manifest names the line

  {
    std::ofstream{PathOf("read-only.jsonl")};
    chmod(PathOf("read-only.jsonl").c_str(), 0440);
  }
  const unsigned before = Requests();
  // Uses Tool and not Journalled, because this run needs the read-only journal in place of the
  // test's own. No request may reach the chassis, although the failure concerns only the journal.
  const auto refused = Tool({"--journal", PathOf("read-only.jsonl"), "--journal-required", "rack", "program", manifest});
  EXPECT_EQ(refused.exit_code, 1) << Describe(refused);
  EXPECT_THAT(refused.err, HasSubstr("nothing was sent to the module"));
  EXPECT_EQ(Requests(), before);

  // program must come first: verify ends with 0 only if both modules hold their documents.
  for (const char* command : {"program", "verify"}) {
    const auto result = Journalled({"rack", command, manifest, "-q"});
    EXPECT_EQ(result.exit_code, 0) << Describe(result);
  }
  device_ = saved_device;
  const std::vector<Json> records = Records(journal_);
  ASSERT_EQ(records.size(), 4u);
  // Two runs over two boards give four records, the runs one after the other. Within a run the
  // boards keep the manifest's order, so even positions are the 521 and odd ones the 531.
  const char* operations[] = {"program", "program", "verify", "verify"};
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i]["operation"], operations[i]);
    // "command" is what the user called and "operation" what was done to the module; for a rack
    // run the two differ.
    EXPECT_EQ(records[i]["command"], "rack");
    EXPECT_EQ(records[i]["line"]["device"], saved_device);
    EXPECT_EQ(records[i]["board"], i % 2 == 0 ? kFilterBoard : kGageBoard);
    EXPECT_EQ(records[i]["status"], 0);
    EXPECT_TRUE(records[i].contains("settings"));
  }
  // Record 1 is the 521 document programmed by the first rack run, and its bytes must be those of
  // the manifest's file.
  const auto settings = Journalled({"journal", "settings", "1", "-o", PathOf("given.521")});
  ASSERT_EQ(settings.exit_code, 0) << Describe(settings);
  EXPECT_EQ(ReadAll(PathOf("given.521")), ReadAll(filter_));
}

// Tests the commands that only read a journal, so there is no chassis. The records are appended
// straight through the journal library with bodies of the test's choice, including ones the tool
// would not write.
class CliJournalReading : public ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    journal_ = PathOf("journal.jsonl");
  }
  // ASSERT leaves only this helper: a failed append marks the test as failed, but the test itself
  // goes on.
  void Append(const Json& body) { ASSERT_TRUE(journal::AppendRecord(journal_, body).ok()); }
  // Adds the journal option and the "journal" command itself, so callers pass only what follows
  // them; with nothing more, the tool lists the records.
  ProgramResult Journal(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"--journal", journal_, "journal"});
    return Tool(std::move(arguments));
  }
  std::string journal_;
};

struct ListCase {
  const char* name;
  std::vector<std::string> options;
  // The record numbers expected, in the order listed; records count from 1.
  std::vector<int> records;
};

TEST_F(CliJournalReading, ListingChoosesRecords) {
  // The three records differ in day, user, line, board and operation, so each option can be seen
  // to choose. The second has no com_index, so it can be found by its device only.
  Append({{"start", "2026-12-18T23:59:59.000Z"}, {"user", "ann"}, {"uid", 1001}, {"line", {{"device", "/dev/ttyUSB0"}, {"com_index", 1}}},
          {"chassis", 0}, {"board", 3}, {"operation", "program"}, {"status_text", "MODULE PROGRAMMED SUCCESSFULLY"}});
  Append({{"start", "2026-12-19T05:14:03.120Z"}, {"user", "bob"}, {"uid", 1002}, {"line", {{"device", "/dev/ttyUSB1"}}},
          {"chassis", 1}, {"board", 3}, {"operation", "read"}});
  Append({{"start", "2026-12-19T06:00:00.000Z"}, {"user", "ann"}, {"uid", 1001}, {"line", {{"device", "/dev/ttyUSB0"}, {"com_index", 1}}},
          {"chassis", 0}, {"board", 4}, {"operation", "verify"}});
  // A time stands for the whole of the unit it names: --until 05:14 still takes in record 2, made
  // at 05:14:03.120, while --since 05:14:04Z leaves it out. A day given to --since starts at
  // midnight, which drops record 1, made a second earlier. COM names count from 1 and com_index
  // from 0, so COM2 finds the records with index 1.
  const ListCase cases[] = {
      {"all", {}, {1, 2, 3}},
      {"since a day", {"--since", "2026-12-19"}, {2, 3}},
      {"until a minute", {"--until", "2026-12-19T05:14"}, {1, 2}},
      {"since a second", {"--since", "2026-12-19T05:14:04Z"}, {3}},
      {"line by device", {"--line", "/dev/ttyUSB1"}, {2}},
      {"line by COM name", {"--line", "COM2"}, {1, 3}},
      {"chassis and board", {"--chassis", "0", "--board", "3"}, {1}},
      {"operation", {"--operation", "verify"}, {3}},
      {"user by name", {"--user", "ann"}, {1, 3}},
      {"user by uid", {"--user", "1002"}, {2}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = c.options;
    arguments.push_back("--json");
    const auto result = Journal(arguments);
    ASSERT_EQ(result.exit_code, 0) << Describe(result);
    std::vector<int> numbers;
    std::istringstream lines(result.out);
    // --json prints one object a line, so each line is parsed by itself.
    for (std::string line; std::getline(lines, line);) numbers.push_back(Json::parse(line)["record"].get<int>());
    EXPECT_EQ(numbers, c.records);
  }
  const auto table = Journal({"--board", "3"});
  ASSERT_EQ(table.exit_code, 0) << Describe(table);
  EXPECT_THAT(table.out, HasSubstr("/dev/ttyUSB0 (COM2)"));
  EXPECT_THAT(table.out, HasSubstr("MODULE PROGRAMMED SUCCESSFULLY"));
  // A time that cannot be understood is a usage error with exit code 2, not a list without that
  // limit.
  const auto bad_time = Journal({"--since", "yesterday"});
  EXPECT_EQ(bad_time.exit_code, 2) << Describe(bad_time);
}

// Other users write the journal: no field of theirs reaches the terminal as a control.
TEST_F(CliJournalReading, TableEscapesControlCharacters) {
  // Holds a sequence that sets a terminal's title and one that clears its screen. Printed as they
  // are, they would act on the terminal of whoever lists the journal.
  Append({{"user", "eve\x1b]0;owned\x07"}, {"operation", "read"}, {"status_text", "ok\r\x1b[2J"}});
  Append({{"user", 12}, {"line", "not an object"}, {"board", "three"}});  // fields of the wrong type
  const auto result = Journal({});
  ASSERT_EQ(result.exit_code, 0) << Describe(result);
  // No raw escape character may be left; in its place the table shows the four visible characters
  // \x1b. The record with wrong types must not stop the listing either.
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
  EXPECT_THAT(result.out, HasSubstr("eve\\x1b]0;owned\\x07"));
}

// One change to the journal's lines and the words that must name the place. A plain function
// pointer is enough because the lambdas capture nothing.
struct TamperCase {
  const char* name;
  void (*tamper)(std::vector<std::string>& lines);  // lines[n] is record n
  const char* says;
};

TEST_F(CliJournalReading, VerifyNamesTheFirstBrokenRecord) {
  // Four records, so that a change at record 2 has one before it and others after it.
  for (int board = 1; board <= 4; ++board) Append({{"operation", "program"}, {"board", board}});
  const TamperCase cases[] = {
      {"edited", [](std::vector<std::string>& l) { l[2].replace(l[2].find("\"board\":2"), 9, "\"board\":7"); },
       "record 2 (line 3"},
      {"removed", [](std::vector<std::string>& l) { l.erase(l.begin() + 2); }, "record 2 removed"},
      {"inserted", [](std::vector<std::string>& l) { l.insert(l.begin() + 2, l[1]); }, "line 3 of"},
  };
  std::vector<std::string> original;
  {
    std::ifstream in(journal_);
    for (std::string line; std::getline(in, line);) original.push_back(line);
  }
  // The untouched journal must pass first, so that a failure in a case can be put down to its
  // change.
  const auto intact = Tool({"journal", "verify", journal_});
  EXPECT_EQ(intact.exit_code, 0) << Describe(intact);
  for (const TamperCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy and rewrites the whole file, so the changes do not add
    // up.
    std::vector<std::string> lines = original;
    c.tamper(lines);
    std::ofstream out(journal_, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    // Closed by hand so that all lines are on file before the tool reads them; the stream would
    // otherwise stay open until the end of the loop's pass.
    out.close();
    const auto result = Tool({"journal", "verify", journal_});
    EXPECT_EQ(result.exit_code, 1) << Describe(result);
    EXPECT_THAT(result.err, HasSubstr(c.says));
  }
}

}  // namespace
}  // namespace qrv500::cli::test
