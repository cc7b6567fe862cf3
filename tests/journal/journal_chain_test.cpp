/*
 * Builds real journals with AppendRecord, damages the files as plain text, and checks which fault,
 * line and wording VerifyChain reports. The fixture leaves one header and six numbered records in
 * a fresh folder, so record n stands on file line n + 1. Tampering works on a vector of lines that
 * is written back whole before each verification. The last test does the same across rotated
 * files, where the chain has to hold from one file to the next.
 */
#include <gtest/gtest.h>

#include "journal_append.h"
#include "journal_file.h"
#include "journal_folder.h"
#include "journal_reading.h"
#include "sha256.h"

namespace qrv500::journal {
namespace {

using test::JournalFolder;

using Lines_ = std::vector<std::string>;

struct TamperCase {
  const char* name;
  // A plain function pointer is enough because the lambdas below capture nothing and work only on
  // the lines handed to them.
  void (*tamper)(Lines_& lines);  // lines[0] is the header, lines[n] record n
  ChainFault fault;
  std::size_t line;  // where verify must point
  const char* says;
};

// Replaces one value and leaves the record's other fields as they were. Nothing that ties the
// record to its neighbours is worked out again, which is what VerifyChain must notice.
void Rewrite(Lines_& lines, std::size_t at, const char* key, const Json& value) {
  Json json = Json::parse(lines[at]);
  json[key] = value;
  lines[at] = json.dump();
}

class JournalChain : public JournalFolder {
 protected:
  static constexpr int kRecords = 6;
  void SetUp() override {
    JournalFolder::SetUp();
    path_ = PathOf("journal.jsonl");
    // A failed append is fatal here, and gtest then skips the test body, so no test runs on a
    // half-built journal.
    for (int n = 1; n <= kRecords; ++n) ASSERT_TRUE(AppendRecord(path_, Json{{"board", n}}).ok());
  }
  std::filesystem::path path_;
};

// Each kind of tampering is found where it was done, and named for what it was.
TEST_F(JournalChain, TamperingFoundAtItsPlace) {
  const TamperCase cases[] = {
      {"edited record", [](Lines_& l) { Rewrite(l, 3, "board", 9); }, ChainFault::kChanged, 4, "record 3 (line 4"},
      {"edited record number", [](Lines_& l) { Rewrite(l, 3, "record", 7); }, ChainFault::kChanged, 4, "record 7 (line 4"},
      {"removed record", [](Lines_& l) { l.erase(l.begin() + 3); }, ChainFault::kRemoved, 4, "record 3 removed"},
      {"two removed records", [](Lines_& l) { l.erase(l.begin() + 2, l.begin() + 4); }, ChainFault::kRemoved, 3,
       "records 2 to 3 removed"},
      {"copied record inserted", [](Lines_& l) { l.insert(l.begin() + 3, l[2]); }, ChainFault::kInserted, 4,
       "line 4 of"},
      {"record forged into the chain",
       [](Lines_& l) {
         // Chained to record 2 and numbered 3, as a careful forger would.
         Json forged = Json::parse(l[3]);
         forged["board"] = 99;
         l.insert(l.begin() + 3, forged.dump());
       },
       ChainFault::kInserted, 4, "line 4 of"},
      {"line that is no record", [](Lines_& l) { l.insert(l.begin() + 2, "not json"); }, ChainFault::kDamaged, 3,
       "not a JSON object"},
      {"edited header", [](Lines_& l) { Rewrite(l, 0, kFirstRecordKey, 1); l[0] += " "; }, ChainFault::kChanged, 1,
       "the header"},
      {"first record removed", [](Lines_& l) { l.erase(l.begin() + 1); }, ChainFault::kRemoved, 2, "record 1 removed"},
  };
  const Lines_ original = Lines(path_);
  for (const TamperCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the untouched lines, so tampering does not add up from case to case.
    Lines_ lines = original;
    c.tamper(lines);
    std::string text;
    // Lines drops the line ends, so they are put back, the last one included; without it the final
    // record would look cut off.
    for (const std::string& line : lines) text += line + "\n";
    WriteAll(path_, text);
    const ChainReport report = VerifyChain(path_);
    // An empty error tells a finished verification that found a fault from one that could not be
    // carried out.
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.fault, c.fault) << report.text;
    EXPECT_EQ(report.line, c.line) << report.text;
    EXPECT_NE(report.text.find(c.says), std::string::npos) << report.text;
  }
}

TEST_F(JournalChain, CutOffLastLineIsDamage) {
  const std::string text = ReadAll(path_);
  WriteAll(path_, text.substr(0, text.size() - 20));
  const ChainReport report = VerifyChain(path_);
  EXPECT_EQ(report.fault, ChainFault::kDamaged);
  EXPECT_EQ(report.line, static_cast<std::size_t>(kRecords + 1));
  EXPECT_NE(report.text.find("cut off"), std::string::npos) << report.text;
}

// Rotated files: one removed, or the end of an older one changed, breaks the chain.
TEST_F(JournalChain, RotatedFilesStayLinked) {
  JournalLimits limits;
  limits.rotate_bytes = 400;
  const auto path = PathOf("rotated.jsonl");
  for (int n = 1; n <= 12; ++n) ASSERT_TRUE(AppendRecord(path, Json{{"board", n}}, limits).ok());
  const std::vector<std::filesystem::path> rotated = RotatedFiles(path);
  // The steps below use rotated[0] to rotated[2], so fewer files must stop the test here.
  ASSERT_GE(rotated.size(), 3u);
  ASSERT_EQ(VerifyChain(path, limits).fault, ChainFault::kNone);

  const std::string last_of_second = ReadAll(rotated[1]);
  Lines_ lines = Lines(rotated[1]);
  // The boards appended were 1 to 12, so 0 is sure to be a change.
  Rewrite(lines, lines.size() - 1, "board", 0);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  WriteAll(rotated[1], text);
  ChainReport report = VerifyChain(path, limits);
  EXPECT_EQ(report.fault, ChainFault::kChanged) << report.text;
  EXPECT_EQ(report.file, rotated[1]);
  EXPECT_EQ(report.line, lines.size());
  // Puts the exact bytes back, so that the next check sees only the missing file.
  WriteAll(rotated[1], last_of_second);

  // Without the oldest file, the next one continues from nothing that is there.
  std::filesystem::rename(rotated[0], PathOf("elsewhere"));
  std::filesystem::rename(rotated[1], rotated[0]);
  std::filesystem::rename(rotated[2], rotated[1]);
  for (std::size_t i = 3; i < rotated.size(); ++i) std::filesystem::rename(rotated[i], rotated[i - 1]);
  report = VerifyChain(path, limits);
  EXPECT_EQ(report.fault, ChainFault::kRemoved) << report.text;
  EXPECT_EQ(report.line, 1u);
}

}  // namespace
}  // namespace qrv500::journal
