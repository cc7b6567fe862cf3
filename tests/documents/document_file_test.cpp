#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdio>

#include "document/record_families.h"
#include "document_types.h"
#include "named_case.h"
#include "open_as.h"
#include "record_bytes.h"
#include "straingage/strain_gage_documents.h"

namespace qrv500::documents {
namespace {

using test::Bytes;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// Every four bytes the int32 1: inside every index limit of both families, and each
// cut-off a tiny positive double.
Bytes Ones(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; i += 4) bytes[i] = 1;
  return bytes;
}

constexpr std::size_t kFilterCutoffs = 104;  // eight doubles
constexpr std::size_t kFilterCutoffsEnd = 168;

// Ones, but with a cut-off that a filter channel's clock generator can make: a tiny
// one has no frequency word.
Bytes FilterOnes(std::size_t size) {
  Bytes bytes = Ones(size);
  const std::uint64_t thousand = std::bit_cast<std::uint64_t>(1000.0);
  for (std::size_t i = kFilterCutoffs; i < std::min(size, kFilterCutoffsEnd); ++i)
    bytes[i] = static_cast<std::uint8_t>(thousand >> (8 * ((i - kFilterCutoffs) % 8)));
  return bytes;
}

constexpr std::size_t kFilterRecord = 204;
constexpr std::size_t kStrainGageRecord = 160;

struct SizeCase {
  const char* name;
  const char* extension;
  std::size_t record;
  std::size_t size;
  // What follows the file's quoted name in the refusal; nullptr when the file opens.
  const char* refusal;
  const char* report;  // of the bytes after the record; "" for none
};

const SizeCase kSizeCases[] = {
    {"FilterEmpty", ".528", kFilterRecord, 0,
     " is empty, too short for a 528 document, whose record is 204 bytes.", ""},
    {"FilterOneByte", ".521", kFilterRecord, 1, " holds 1 byte, too short for a 521 document, whose record is 204 bytes.", ""},
    {"Filter9", ".521", kFilterRecord, 9, " holds 9 bytes, too short for a 521 document, whose record is 204 bytes.", ""},
    {"Filter159", ".529", kFilterRecord, 159,
     " holds 159 bytes, too short for a 529 document, whose record is 204 bytes.", ""},
    // A strain gage record saved under a filter model's extension.
    {"FilterOfAStrainGageRecord", ".523", kFilterRecord, 160,
     " holds 160 bytes, too short for a 523 document, whose record is 204 bytes. It is the size of a "
     "strain gage document (531 to 534).",
     ""},
    {"Filter203", ".521", kFilterRecord, 203, " holds 203 bytes, too short for a 521 document, whose record is 204 bytes.", ""},
    {"Filter204", ".521", kFilterRecord, 204, nullptr, ""},
    {"Filter205", ".525", kFilterRecord, 205, nullptr, "1 byte after the 204-byte record; left out"},
    {"FilterTwoRecords", ".521", kFilterRecord, 408, nullptr, "204 bytes after the 204-byte record; left out"},
    {"StrainOneByte", ".534", kStrainGageRecord, 1,
     " holds 1 byte, too short for a 534 document, whose record is 160 bytes.", ""},
    {"Strain9", ".531", kStrainGageRecord, 9, " holds 9 bytes, too short for a 531 document, whose record is 160 bytes.", ""},
    {"Strain159", ".531", kStrainGageRecord, 159,
     " holds 159 bytes, too short for a 531 document, whose record is 160 bytes.", ""},
    {"Strain160", ".531", kStrainGageRecord, 160, nullptr, ""},
    {"Strain161", ".533", kStrainGageRecord, 161, nullptr, "1 byte after the 160-byte record; left out"},
    {"Strain203", ".532", kStrainGageRecord, 203, nullptr, "43 bytes after the 160-byte record; left out"},
    // A filter record is longer than a strain gage one: it opens, as any longer file does.
    {"StrainOfAFilterRecord", ".531", kStrainGageRecord, 204, nullptr,
     "44 bytes after the 160-byte record, in a file the size of a filter document (521, 523 to 529); left out"},
};

class DocumentFileSize : public ::testing::TestWithParam<SizeCase> {};

// Bytes after the record are reported as the load's other corrections are: a save
// writes the record alone. A refusal names the file and says why.
TEST_P(DocumentFileSize, NeedsTheWholeRecordAndReportsWhatFollowsIt) {
  const SizeCase& test = GetParam();
  ScratchFolder folder;
  const auto path = folder / (std::string("in") + test.extension);
  const Bytes bytes = test.record == kFilterRecord ? FilterOnes(test.size) : Ones(test.size);
  WriteFile(path, bytes);
  OpenedDocument opened = OpenDocument(path);
  if (test.refusal) {
    EXPECT_EQ(opened.result.error, "Unexpected file format. \"" + path.string() + "\"" + test.refusal);
    EXPECT_EQ(opened.document, nullptr);
    return;
  }
  ASSERT_TRUE(opened.document) << opened.result.error;
  const std::string report = test.report;
  EXPECT_EQ(test::Described(opened.result.corrections),
            report.empty() ? std::vector<std::string>{} : std::vector<std::string>{report});
  EXPECT_EQ(opened.document->IsModified(), !report.empty());
  EXPECT_EQ(opened.document->PathName(), path);
  ASSERT_TRUE(opened.document->OnSaveDocument(folder / "out").ok());
  EXPECT_EQ(ReadFile(folder / "out"),
            Bytes(bytes.begin(), bytes.begin() + static_cast<long>(test.record)));
}

INSTANTIATE_TEST_SUITE_P(DocumentSizes, DocumentFileSize, ::testing::ValuesIn(kSizeCases),
                         qrv500::test::CaseName());

TEST(DocumentFile, EmptyStrainGageFileOpensWithTheNewValues) {
  ScratchFolder folder;
  WriteFile(folder / "empty.532", {});
  FileResult result;
  const auto document = test::OpenAs<StrainGageDocument>(folder / "empty.532", &result);
  ASSERT_TRUE(document) << result.error;
  EXPECT_FALSE(document->IsModified());
  CQRV532Doc fresh;
  fresh.OnNewDocument();
  EXPECT_EQ(static_cast<const StrainGageFields&>(*document),
            static_cast<const StrainGageFields&>(fresh));
  EXPECT_EQ(document->m_dFc[3], 1000.0);
}

TEST(DocumentFile, FailedOpenLeavesTheDocumentAsItWas) {
  ScratchFolder folder;
  WriteFile(folder / "short.531", Ones(100));
  CQRV531Doc document;
  document.OnNewDocument();
  document.m_nGain[1] = 4;
  document.SetModifiedFlag();
  EXPECT_EQ(document.OnOpenDocument(folder / "short.531").error,
            "Unexpected file format. \"" + (folder / "short.531").string() +
                "\" holds 100 bytes, too short for a 531 document, whose record is 160 bytes.");
  EXPECT_EQ(document.m_nGain[1], 4);
  EXPECT_EQ(document.m_dFc[0], 1000.0);
  EXPECT_TRUE(document.IsModified());
  EXPECT_TRUE(document.PathName().empty());
}

// The name as the system has it: bytes, which need not be UTF-8.
TEST(DocumentFile, ShortFileIsNamedByItsBytes) {
  ScratchFolder folder;
  const auto path = folder / "rig-\xff\xfe.521";
  WriteFile(path, Ones(9));
  EXPECT_EQ(OpenDocument(path).result.error,
            "Unexpected file format. \"" + folder.path().string() +
                "/rig-\xff\xfe.521\" holds 9 bytes, too short for a 521 document, whose record is 204 bytes.");
}

// The size that tells another family's file apart is the record that family's
// documents really store, and every model is in exactly one family.
TEST(DocumentFile, RecordFamiliesAreTheDocumentsOwnRecords) {
  for (const DocumentType& type : DocumentTypes()) {
    const int model = type.identity->model_number;
    SCOPED_TRACE(model);
    const auto document = type.make();
    Archive archive = Archive::ForStoring();
    document->Serialize(archive);
    int families = 0;
    for (const RecordFamily& family : kRecordFamilies) {
      if (std::ranges::find(family.models, model) == family.models.end()) continue;
      ++families;
      EXPECT_EQ(archive.Stored().size(), family.record_size) << family.name;
    }
    EXPECT_EQ(families, 1);
  }
  std::size_t models = 0;
  for (const RecordFamily& family : kRecordFamilies) models += family.models.size();
  EXPECT_EQ(models, DocumentTypes().size());
}

TEST(DocumentFile, MissingFileAndUnknownExtensionAreNamed) {
  ScratchFolder folder;
  const auto missing = folder / "missing.521";
  OpenedDocument opened = OpenDocument(missing);
  EXPECT_EQ(opened.document, nullptr);
  EXPECT_EQ(opened.result.error,
            "Cannot open \"" + missing.string() + "\": No such file or directory");

  WriteFile(folder / "settings.txt", Ones(204));
  opened = OpenDocument(folder / "settings.txt");
  EXPECT_EQ(opened.document, nullptr);
  EXPECT_NE(opened.result.error.find("settings.txt"), std::string::npos);
}

// Whatever is not a regular file is refused at once: a FIFO without a writer would
// otherwise hold the open for ever. The child's alarm turns such a hang into a failure.
TEST(DocumentFile, OpenRefusesWhatIsNotARegularFile) {
  ScratchFolder folder;
  const auto fifo = folder / "pipe.521";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto directory = folder / "folder.531";
  std::filesystem::create_directory(directory);
  for (const auto& path : {fifo, directory}) {
    SCOPED_TRACE(path);
    EXPECT_EXIT(
        {
          alarm(10);
          const OpenedDocument opened = OpenDocument(path);
          const bool refused =
              opened.document == nullptr &&
              opened.result.error == "Cannot open \"" + path.string() + "\": not a regular file";
          std::_Exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST(DocumentFile, SaveClearsTheFlagAndNamesTheDocument) {
  ScratchFolder folder;
  const auto document = NewDocument(524);
  EXPECT_EQ(document->Title(), "QRV524");
  document->SetModifiedFlag();
  ASSERT_TRUE(document->OnSaveDocument(folder / "bench.524").ok());
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(document->Title(), "bench.524");
  EXPECT_EQ(document->PathName(), folder / "bench.524");
}

TEST(DocumentFile, SaveReplacesAnOldFileAndKeepsItsPermissions) {
  ScratchFolder folder;
  const auto path = folder / "old.531";
  WriteFile(path, Ones(300));
  chmod(path.c_str(), 0640);
  const auto document = NewDocument(531);
  ASSERT_TRUE(document->OnSaveDocument(path).ok());
  EXPECT_EQ(ReadFile(path).size(), 160u);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // Nothing but the document is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

struct LinkCase {
  const char* name;
  const char* link_text;  // where the link in folder/links points
  const char* target;     // the file it stands for, under the folder
  bool target_exists;
};

const LinkCase kLinkCases[] = {
    {"Relative", "../files/real.521", "files/real.521", true},
    {"Absolute", nullptr, "files/real.521", true},
    {"Dangling", "../files/new.521", "files/new.521", false},
    {"LinkToALink", "chain.521", "files/real.521", true},
};

class DocumentSaveThroughLink : public ::testing::TestWithParam<LinkCase> {};

// The link stays a link and the file it points to gets the document, in one rename.
TEST_P(DocumentSaveThroughLink, ReplacesTheTargetAndKeepsTheLink) {
  const LinkCase& test = GetParam();
  ScratchFolder folder;
  std::filesystem::create_directory(folder / "files");
  std::filesystem::create_directory(folder / "links");
  const auto target = folder / test.target;
  if (test.target_exists) WriteFile(target, Ones(300));
  std::filesystem::create_symlink("../files/real.521", folder / "links/chain.521");
  const auto link = folder / "links/link.521";
  std::filesystem::create_symlink(test.link_text ? std::filesystem::path(test.link_text) : target,
                                  link);
  const auto document = NewDocument(521);
  ASSERT_TRUE(document->OnSaveDocument(link).ok());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(target).size(), 204u);
  EXPECT_EQ(ReadFile(link).size(), 204u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "files"), {}), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "links"), {}), 2);
}

INSTANTIATE_TEST_SUITE_P(DocumentLinks, DocumentSaveThroughLink, ::testing::ValuesIn(kLinkCases),
                         qrv500::test::CaseName());

// A rename over a FIFO or device would put a regular file in its place.
TEST(DocumentFile, SaveRefusesAnExistingTargetThatIsNotARegularFile) {
  ScratchFolder folder;
  const auto fifo = folder / "pipe.521";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto link = folder / "to-pipe.521";
  std::filesystem::create_symlink(fifo, link);
  const auto document = NewDocument(521);
  for (const auto& path : {fifo, link}) {
    SCOPED_TRACE(path);
    const FileResult result = document->OnSaveDocument(path);
    EXPECT_EQ(result.error, "Cannot save \"" + path.string() + "\": not a regular file");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

// A save that fails leaves the old file whole and no temporary file beside it. The
// failures are real ones, made in a child process so that they cannot leak out.
class DocumentSaveFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(path_, old_);
    document_->SetModifiedFlag();
  }
  void ExpectOldFileAlone() {
    EXPECT_EQ(ReadFile(path_), old_);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);
  }
  // Runs the save in a child after prepare(); the child exits 0 when the save reported
  // an error naming the file and reason, with the document still marked modified.
  template <class Prepare>
  void SaveInChild(Prepare prepare, const std::string& reason) {
    const std::string expected = "Cannot save \"" + path_.string() + "\": " + reason;
    EXPECT_EXIT(
        {
          prepare();
          const FileResult result = document_->OnSaveDocument(path_);
          std::fprintf(stderr, "%s\n", result.error.c_str());
          std::_Exit(result.error == expected && document_->IsModified() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }

  ScratchFolder folder_;
  std::filesystem::path path_ = folder_ / "kept.521";
  Bytes old_ = Ones(204);
  std::unique_ptr<Document> document_ = NewDocument(521);
};

// Root writes anywhere: the permission cases drop to an ordinary user first.
void DropRoot() {
  if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(2);
}

TEST_F(DocumentSaveFailure, FolderWithoutWritePermission) {
  chmod(folder_.path().c_str(), 0555);
  SaveInChild(DropRoot, "Permission denied");
  ExpectOldFileAlone();
}

TEST_F(DocumentSaveFailure, ReadOnlyFileInAWritableFolder) {
  chmod(path_.c_str(), 0444);
  chmod(folder_.path().c_str(), 0777);
  SaveInChild(DropRoot, "Permission denied");
  ExpectOldFileAlone();
}

TEST_F(DocumentSaveFailure, DiskRefusesTheData) {
  SaveInChild(
      [] {
        // Files may grow to 100 bytes only: the write of the 204-byte record fails.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
      },
      "File too large");
  ExpectOldFileAlone();
}

TEST(DocumentTypes, TwelveTypesInRegistrationOrderEachMakingItsModel) {
  const int expected[] = {521, 523, 524, 525, 526, 527, 528, 529, 531, 532, 533, 534};
  ASSERT_EQ(DocumentTypes().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const DocumentType& type = DocumentTypes()[i];
    SCOPED_TRACE(expected[i]);
    EXPECT_EQ(type.identity->model_number, expected[i]);
    EXPECT_EQ(type.identity->extension, "." + std::to_string(expected[i]));
    EXPECT_EQ(&type.make()->Identity(), type.identity);
    EXPECT_EQ(FindDocumentType(expected[i]), &type);
    EXPECT_EQ(FindDocumentTypeForPath("x/y." + std::to_string(expected[i])), &type);
  }
  EXPECT_EQ(FindDocumentType(540), nullptr);
  EXPECT_EQ(NewDocument(522), nullptr);
  EXPECT_EQ(FindDocumentTypeForPath("noextension"), nullptr);
}

struct PathTypeCase {
  const char* path;
  int model;  // 0: no document type
};

// One rule for both programs: the extension decides, in either case.
TEST(DocumentTypes, APathsTypeIsItsExtensionsInEitherCase) {
  const PathTypeCase cases[] = {
      {"bench/a.521", 521}, {"bench/A.521", 521}, {"B.534", 534},  {"x.JSON", 0},
      {"x.521.bak", 0},     {"x.5210", 0},        {"x521", 0},     {".521", 0},
      {"dir.521/x", 0},     {"x.", 0},
  };
  for (const PathTypeCase& c : cases) {
    SCOPED_TRACE(c.path);
    const DocumentType* type = FindDocumentTypeForPath(c.path);
    EXPECT_EQ(type != nullptr ? type->identity->model_number : 0, c.model);
  }
}

struct ModuleTypeCase {
  int model;
  int module_type;
};

TEST(DocumentTypes, ModuleTypeCodes) {
  const ModuleTypeCase cases[] = {{521, 12}, {523, 14}, {524, 15}, {525, 16}, {526, 17}, {527, 18},
                                  {528, 19}, {529, 20}, {531, 24}, {532, 25}, {533, 26}, {534, 27}};
  for (const ModuleTypeCase& test : cases) {
    SCOPED_TRACE(test.model);
    EXPECT_EQ(NewDocument(test.model)->Identity().module_type, test.module_type);
  }
}

}  // namespace
}  // namespace qrv500::documents
