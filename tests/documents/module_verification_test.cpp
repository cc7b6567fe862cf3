// The verify sequence up to the module: which files it takes, and the address it asks.
#include "document/module_verification.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "filled_documents.h"
#include "named_case.h"

namespace qrv500::documents::test {
namespace {

using qrv500::test::operator<<;
namespace fs = std::filesystem;

// Stands in for the line's open: the module is never asked.
constexpr int kLineClosed = -1;

struct VerifyCase {
  const char* name;
  std::string extra;  // written after the filled document's record
  bool shorten;       // the record cut short
  bool missing;       // no file at all
  bool refused;
};

class VerifySequence : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(VerifySequence, AsksTheModuleOnlyForAFileItTakes) {
  const fs::path path = fs::temp_directory_path() / ("verify-" + std::string(GetParam().name) + ".521");
  auto filled = FilledDocument(521);
  filled->SetModuleAddress(3, 4);
  ASSERT_TRUE(filled->OnSaveDocument(path).ok());
  if (GetParam().shorten) fs::resize_file(path, 5);
  std::ofstream(path, std::ios::app | std::ios::binary) << GetParam().extra;
  if (GetParam().missing) fs::remove(path);

  int asked = 0;
  std::pair<int, int> address;
  const Verification verification = VerifyModule(
      {FindDocumentType(521), path, 7, std::nullopt, [&](const Document& file) {
         ++asked;
         address = {file.ChassisAddress(), file.BoardNumber()};
         return kLineClosed;
       }});
  fs::remove(path);
  EXPECT_EQ(verification.FileRefused(), GetParam().refused);
  EXPECT_EQ(asked, GetParam().refused ? 0 : 1);
  EXPECT_EQ(verification.module, nullptr);
  if (GetParam().refused) return;
  // The request's chassis, the file's own board.
  EXPECT_EQ(address, std::make_pair(7, 4));
  EXPECT_EQ(verification.status, kLineClosed);
}

INSTANTIATE_TEST_SUITE_P(
    Files, VerifySequence,
    ::testing::Values(VerifyCase{"AsWritten", "", false, false, false},
                      // No module gets the bytes past the record: reported, never refused.
                      VerifyCase{"BytesAfterTheRecord", "xyz", false, false, false},
                      VerifyCase{"CutShort", "", true, false, true},
                      VerifyCase{"Missing", "", false, true, true}),
    qrv500::test::CaseName());

}  // namespace
}  // namespace qrv500::documents::test
