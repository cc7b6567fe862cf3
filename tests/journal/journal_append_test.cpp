/*
 * Exercises appending to a journal of JSON lines in which each record carries a number and the
 * hash of the line before it. A file begins with a header line, and after a rotation the new
 * header carries the hash of the older file's last line, so the chain runs on across files. The
 * tests append through AppendRecord, then look at the raw lines and let VerifyChain judge the same
 * files independently. Beyond the plain case they cover appends from several processes, rotation,
 * an oversized record, a write that fails part way and a file with a broken last line.
 */
#include "journal_append.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>

#include "journal_file.h"
#include "journal_folder.h"
#include "journal_reading.h"
#include "sha256.h"

namespace qrv500::journal {
namespace {

using test::JournalFolder;

class JournalAppend : public JournalFolder {
 protected:
  // The board doubles as a serial number, so a test can compare a record's content with its place
  // in the journal.
  static Json Body(int n) { return Json{{"operation", "program"}, {"board", n}}; }
};

TEST_F(JournalAppend, EachRecordNamesTheHashOfTheLineBefore) {
  const auto path = PathOf("journal.jsonl");
  for (int n = 1; n <= 3; ++n) {
    const AppendResult result = AppendRecord(path, Body(n));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.record, n);
  }
  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 4u);
  const Json header = Json::parse(lines[0]);
  EXPECT_EQ(header[kFormatKey], "kelvo500-journal");
  EXPECT_EQ(header[kVersionKey], 1);
  EXPECT_FALSE(header.contains(kContinuesKey));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const Json record = Json::parse(lines[i]);
    EXPECT_EQ(record[kRecordKey], static_cast<int>(i));
    // Record 1 holds the hash of the header, which ties the header into the chain as well.
    EXPECT_EQ(record[kPreviousKey], Sha256Hex(lines[i - 1]));
    EXPECT_EQ(record["board"], static_cast<int>(i));
  }
  const ChainReport report = VerifyChain(path);
  EXPECT_EQ(report.fault, ChainFault::kNone) << report.text;
  EXPECT_EQ(report.records, 3);
  EXPECT_EQ(report.last_hash, Sha256Hex(lines.back()));
}

// Eight processes at once, as a rack's lines: every record whole, every number once,
// the chain unbroken.
TEST_F(JournalAppend, ProcessesAppendingAtOnceKeepTheChain) {
  constexpr int kProcesses = 8;
  constexpr int kRecordsEach = 25;
  const auto path = PathOf("journal.jsonl");
  // The pipe is a starting gate: children block in read until the last write end is closed, so
  // they begin appending together.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child's own copy of the write end would keep the pipe open and its read would then
      // wait forever.
      close(start[1]);
      char go;
      if (read(start[0], &go, 1) != 0) _exit(3);  // the parent's close starts everyone
      for (int n = 0; n < kRecordsEach; ++n) {
        // Records of different lengths, so that a torn or interleaved write shows.
        const Json body = {{"operation", "program"}, {"process", p}, {"n", n}, {"pad", std::string(static_cast<std::size_t>(n * 37 % 500), 'x')}};
        if (!AppendRecord(path, body).ok()) _exit(1);
      }
      // _exit skips the exit handlers and buffered output the child inherited from the test
      // process. Status 3 means the gate failed, 1 that an append failed.
      _exit(0);
    }
    children.push_back(child);
  }
  close(start[0]);
  // Opens the gate: with the last write end closed, the children's reads return 0.
  close(start[1]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const std::vector<std::string> lines = Lines(path);
  // One header and 8 * 25 = 200 records.
  ASSERT_EQ(lines.size(), 1u + kProcesses * kRecordsEach);
  std::set<std::pair<int, int>> seen;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto record = ParseLine(lines[i]);
    ASSERT_TRUE(record) << "line " << i + 1 << " is torn: " << lines[i];
    // Numbers must follow the order of the lines, so two processes cannot have taken the same one.
    EXPECT_EQ((*record)[kRecordKey], static_cast<int>(i));
    // insert reports false for a pair already seen; together with the count below, this shows that
    // each process's records arrived once and none was lost.
    EXPECT_TRUE(seen.insert({(*record)["process"].get<int>(), (*record)["n"].get<int>()}).second);
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kProcesses * kRecordsEach));
  const ChainReport report = VerifyChain(path);
  EXPECT_EQ(report.fault, ChainFault::kNone) << report.text;
  EXPECT_EQ(report.records, kProcesses * kRecordsEach);
}

TEST_F(JournalAppend, RotationKeepsTheChainAcrossFiles) {
  const auto path = PathOf("journal.jsonl");
  JournalLimits limits;
  // Small enough that 30 records need several files.
  limits.rotate_bytes = 1000;
  constexpr int kRecords = 30;
  for (int n = 1; n <= kRecords; ++n) ASSERT_TRUE(AppendRecord(path, Body(n), limits).ok());
  const std::vector<std::filesystem::path> rotated = RotatedFiles(path);
  ASSERT_GE(rotated.size(), 2u);
  for (const auto& file : JournalFiles(path)) EXPECT_LE(std::filesystem::file_size(file), limits.rotate_bytes);
  // Each newer file's header continues from the older file's last line.
  const std::vector<std::filesystem::path> files = JournalFiles(path);
  // JournalFiles lists the oldest file first, so the file before index i is the one that header i
  // continues.
  for (std::size_t i = 1; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    const Json header = Json::parse(Lines(files[i]).front());
    EXPECT_EQ(header[kContinuesKey], Sha256Hex(Lines(files[i - 1]).back()));
  }
  int expected = 1;
  EXPECT_EQ(ForEachRecord(path, limits, [&expected](const Json& record) {
              EXPECT_EQ(record[kRecordKey], expected);
              EXPECT_EQ(record["board"], expected);
              ++expected;
              return true;
            }),
            "");
  // Without this count the walk would also pass if the callback had not run at all; 31 means it
  // saw 30 records.
  EXPECT_EQ(expected, kRecords + 1);
  const ChainReport report = VerifyChain(path, limits);
  EXPECT_EQ(report.fault, ChainFault::kNone) << report.text;
  EXPECT_EQ(report.records, kRecords);
}

TEST_F(JournalAppend, RecordOverTheLimitIsRefused) {
  const auto path = PathOf("journal.jsonl");
  ASSERT_TRUE(AppendRecord(path, Body(1)).ok());
  const std::string before = ReadAll(path);
  JournalLimits limits;
  limits.record_bytes = 200;
  // The document text alone is 300 characters against a limit of 200. The refusal must come before
  // anything is written, as the file is compared byte for byte.
  const AppendResult result = AppendRecord(path, Json{{"document", std::string(300, 'd')}}, limits);
  EXPECT_NE(result.error.find("longer than the journal's limit"), std::string::npos) << result.error;
  EXPECT_EQ(ReadAll(path), before);
}

// A disk that fills in the middle of a record (here the process's file size limit,
// which the kernel enforces as it does a full disk): the file keeps only whole records.
TEST_F(JournalAppend, FailedWriteLeavesNoPartOfTheRecord) {
  const auto path = PathOf("journal.jsonl");
  ASSERT_TRUE(AppendRecord(path, Body(1)).ok());
  const std::string before = ReadAll(path);
  // The default action of SIGXFSZ ends the process; once it is ignored, the write fails with an
  // error instead.
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit tight = old_limit;
  // Leaves room for ten bytes, less than a record, so a write can begin but not finish and the
  // part written has to be removed again. Only the soft limit is lowered, which allows it to be
  // raised back.
  tight.rlim_cur = before.size() + 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  const std::string probe = CheckJournalWritable(path);
  const AppendResult result = AppendRecord(path, Body(2));
  // Restored before the checks, because the limit applies to the whole process and the append
  // below needs room again.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_NE(probe.find("too large"), std::string::npos) << probe;
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
  EXPECT_EQ(ReadAll(path), before);
  // The same record goes in once there is room, and the chain then counts two records, with no
  // trace of the failed one.
  EXPECT_TRUE(AppendRecord(path, Body(2)).ok());
  EXPECT_EQ(VerifyChain(path).records, 2);
}

// A file cut off inside a line (a crash elsewhere): the next record starts a line of
// its own, and verify names the damaged one.
TEST_F(JournalAppend, DamagedEndIsKeptAndNamed) {
  const auto path = PathOf("journal.jsonl");
  ASSERT_TRUE(AppendRecord(path, Body(1)).ok());
  // The fragment has no line end, so a plain append would run the new record into it.
  WriteAll(path, ReadAll(path) + "{\"record\":2,\"prev");
  const AppendResult result = AppendRecord(path, Body(3));
  ASSERT_TRUE(result.ok()) << result.error;
  // The number 2 in the broken line is not used again.
  EXPECT_EQ(result.record, 3);
  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(ParseLine(lines[3]));
  const ChainReport report = VerifyChain(path);
  EXPECT_EQ(report.fault, ChainFault::kDamaged);
  // Lines count from 1 here: the header, record 1, then the broken line.
  EXPECT_EQ(report.line, 3u);
}

}  // namespace
}  // namespace qrv500::journal
