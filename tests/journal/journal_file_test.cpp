/*
 * Checks how a journal file is created and which existing files are refused. The tests on real
 * files go through AppendRecord and CheckJournalWritable in a temporary folder, and look at modes,
 * error texts and untouched contents. The ownership rule is tested on a hand-filled stat structure
 * passed to WritableFileFault, because a test cannot normally create files of another user.
 */
#include "journal_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "journal_append.h"
#include "journal_folder.h"

namespace qrv500::journal {
namespace {

using test::JournalFolder;

class JournalFile : public JournalFolder {};

// Uses lstat, so a symbolic link would show its own mode and not its target's. The mask keeps the
// set-id and sticky bits, so a stray one also fails the comparison.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Whatever the umask, a new journal is readable by the lab's group and no one else.
TEST_F(JournalFile, CreatedWithItsModesInFoldersOfTheirs) {
  // This umask would turn a requested 0640 into 0600 and 0750 into 0700, so the modes expected
  // below appear only if creation does not leave them to the umask.
  const mode_t old_umask = umask(077);
  const auto path = PathOf("state/kelvo500/journal.jsonl");
  const AppendResult result = AppendRecord(path, Json{{"operation", "read"}});
  // The umask belongs to the whole process. It is restored before the first ASSERT, which would
  // leave the test early and pass 077 on to later ones.
  umask(old_umask);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(ModeOf(PathOf("state/kelvo500")), 0750u);
  EXPECT_EQ(ModeOf(PathOf("state")), 0750u);
}

struct RefusedCase {
  const char* name;
  // Puts the unsuitable object at the journal's path; folder is there for cases that need a second
  // name beside it.
  void (*make)(const std::filesystem::path& journal, const std::filesystem::path& folder);
  const char* says;
};

// A journal that is no plain file of ours is refused before anything is read or written,
// and a FIFO is refused without waiting for a peer on it.
TEST_F(JournalFile, RefusesWhatIsNoFileOfOurs) {
  const RefusedCase cases[] = {
      {"symbolic link",
       [](const std::filesystem::path& journal, const std::filesystem::path& folder) {
         WriteAll(folder / "target", "");
         std::filesystem::create_symlink(folder / "target", journal);
       },
       "symbolic link"},
      {"dangling symbolic link",
       [](const std::filesystem::path& journal, const std::filesystem::path& folder) {
         // Opening for creation through such a link would make the missing target, so a target
         // that does not exist needs a case of its own.
         std::filesystem::create_symlink(folder / "nowhere", journal);
       },
       "symbolic link"},
      {"FIFO", [](const std::filesystem::path& journal, const std::filesystem::path&) { mkfifo(journal.c_str(), 0640); },
       "not a regular file"},
      {"folder", [](const std::filesystem::path& journal, const std::filesystem::path&) { mkdir(journal.c_str(), 0750); },
       "Is a directory"},
      {"read-only",
       [](const std::filesystem::path& journal, const std::filesystem::path&) {
         WriteAll(journal, "");
         chmod(journal.c_str(), 0440);
       },
       "read-only"},
      {"hard link",
       [](const std::filesystem::path& journal, const std::filesystem::path& folder) {
         WriteAll(journal, "");
         // Brings the file's link count to 2, so the same bytes can be reached under another name.
         std::filesystem::create_hard_link(journal, folder / "other name");
       },
       "hard links"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so each gets its own file, such as "hard link.jsonl".
    const auto journal = PathOf(std::string(c.name) + ".jsonl");
    c.make(journal, folder_);
    EXPECT_NE(CheckJournalWritable(journal).find(c.says), std::string::npos) << CheckJournalWritable(journal);
    // Appending must refuse by itself and for the same reason, whether or not the caller checked
    // first.
    const AppendResult result = AppendRecord(journal, Json{{"operation", "read"}});
    EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
    // The link test comes first because is_regular_file follows links. FIFOs and folders are left
    // out: opening a FIFO to read would block without a writer.
    if (!std::filesystem::is_symlink(journal) && std::filesystem::is_regular_file(journal)) {
      EXPECT_EQ(ReadAll(journal), "");
    }
  }
  EXPECT_EQ(ReadAll(folder_ / "target"), "");  // nothing written through the link
}

// Another user's journal is written only when its group, one of ours, may write it.
TEST_F(JournalFile, AnotherUsersFileOnlyWhenSharedWithOurGroup) {
  constexpr uid_t kSomeoneElse = 4242;
  constexpr gid_t kNotOurGroup = 4343;
  struct stat status {};
  status.st_mode = S_IFREG | 0660;
  // One link, so that the hard link rule does not refuse the file before ownership counts.
  status.st_nlink = 1;
  status.st_uid = kSomeoneElse;
  status.st_gid = getegid();
  EXPECT_EQ(WritableFileFault("j", status), "");
  // The group is ours but may only read, which is not enough.
  status.st_mode = S_IFREG | 0640;
  EXPECT_NE(WritableFileFault("j", status).find("another user"), std::string::npos);
  status.st_mode = S_IFREG | 0660;
  status.st_gid = kNotOurGroup;
  EXPECT_NE(WritableFileFault("j", status).find("another user"), std::string::npos);
  // Our own file passes with 0640 although its group is still the foreign one: the group counts
  // only for other users' files.
  status.st_uid = geteuid();
  status.st_mode = S_IFREG | 0640;
  EXPECT_EQ(WritableFileFault("j", status), "");
}

}  // namespace
}  // namespace qrv500::journal
