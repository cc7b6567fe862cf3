// The documents' JSON files through the built tool: one schema for export, show --json
// and import, standard streams for "-", and outputs replaced only with --force.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document_types.h"
#include "filled_documents.h"
#include "named_case.h"
#include "tool_fixture.h"

namespace qrv500::cli::test {
namespace {

using ::testing::HasSubstr;

// Reads in binary so that comparisons are byte for byte. A path that cannot be opened gives an
// empty string rather than a failure.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The parameters come from the documents' own type table, so a model added there gets its round
// trip without a change here.
std::vector<int> AllModels() {
  std::vector<int> models;
  for (const auto& type : documents::DocumentTypes()) models.push_back(type.identity->model_number);
  return models;
}

class CliJsonFiles : public ToolFixture, public ::testing::WithParamInterface<int> {
 protected:
  // A document of the model with every field off its "New" value, as `stem`.<model>.
  std::string Filled(const std::string& stem) {
    // For model 521 and the stem "original" this gives original.521 in the test's folder.
    const std::string path = PathOf(stem + "." + std::to_string(GetParam()));
    auto document = documents::test::FilledDocument(GetParam());
    // EXPECT, since gtest's ASSERT macros need a function that returns void; a failed save is
    // recorded and the test runs on with the path.
    EXPECT_TRUE(document->OnSaveDocument(path).ok());
    return path;
  }
  void WriteText(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // later tool run reads it.
    std::ofstream(PathOf(name), std::ios::binary) << text;
  }
};

// What show --json prints imports back to a document that shows the same, and export
// writes the same text.
TEST_P(CliJsonFiles, ShowJsonImportsBackToTheSameOutput) {
  const std::string original = Filled("original");
  const auto shown = Tool({"show", "--json", original});
  ASSERT_EQ(shown.exit_code, 0) << Describe(shown);
  WriteText("shown.json", shown.out);

  const std::string copy = PathOf("copy." + std::to_string(GetParam()));
  // With "-" as its source, import takes the JSON from standard input, which ToolReading feeds
  // from the named file.
  const auto imported = ToolReading("shown.json", {"import", "-", "-o", copy});
  ASSERT_EQ(imported.exit_code, 0) << Describe(imported);
  const auto shown_again = Tool({"show", "--json", copy});
  EXPECT_EQ(shown_again.out, shown.out);
  // Comparing the saved documents as bytes also catches a field that the JSON leaves out, which
  // two equal show outputs would not reveal.
  EXPECT_EQ(FileText(copy), FileText(original));

  const auto exported = Tool({"export", original, "-o", "-"});
  EXPECT_EQ(exported.exit_code, 0) << Describe(exported);
  EXPECT_EQ(exported.out, shown.out);
  // Exporting to a named file must give the same bytes as standard output. There is no --force
  // here, so exported.json must not exist yet.
  ASSERT_EQ(Tool({"export", original, "-o", PathOf("exported.json")}).exit_code, 0);
  EXPECT_EQ(FileText(PathOf("exported.json")), shown.out);
}

// Gives names such as QRV521; gtest wants suffixes that are unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(EveryModel, CliJsonFiles, ::testing::ValuesIn(AllModels()),
                         [](const auto& info) { return "QRV" + std::to_string(info.param); });

class CliOutputs : public ToolFixture {
 protected:
  // The base fixture goes first because the runs below rely on it. A fatal failure here keeps the
  // test body from running, so the tests can count on both filter.521 and filter.json.
  void SetUp() override {
    ToolFixture::SetUp();
    ASSERT_EQ(Tool({"new", "521", "-o", PathOf("filter.521")}).exit_code, 0);
    ASSERT_EQ(Tool({"export", PathOf("filter.521"), "-o", PathOf("filter.json")}).exit_code, 0);
  }
};

// An existing output stays as it was without --force, and is replaced with it.
TEST_F(CliOutputs, ExportAndImportReplaceAnExistingFileOnlyWithForce) {
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
  };
  const Case cases[] = {
      {{"export", PathOf("filter.521"), "-o", PathOf("old.json")}, "old.json"},
      {{"import", PathOf("filter.json"), "-o", PathOf("old.521")}, "old.521"},
  };
  for (const Case& c : cases) {
    // Names the command, export or import, in a failure from either pass of the loop.
    SCOPED_TRACE(c.arguments.front());
    const std::string output = PathOf(c.output);
    // The marker is neither a document nor JSON, so a refused run that touched the file would
    // show.
    std::ofstream(output) << "keep me";
    auto result = Tool(c.arguments);
    EXPECT_EQ(result.exit_code, 2) << Describe(result);
    EXPECT_THAT(result.err, HasSubstr(c.output + ": already exists (use --force to replace it)"));
    EXPECT_EQ(FileText(output), "keep me");

    std::vector<std::string> forced = c.arguments;
    forced.push_back("--force");
    result = Tool(forced);
    EXPECT_EQ(result.exit_code, 0) << Describe(result);
    // Checks only that the marker is gone; the content written is the round-trip test's concern.
    EXPECT_NE(FileText(output), "keep me");
  }
}

TEST_F(CliOutputs, ImportOfStandardInputNamesItInItsFailures) {
  // The object breaks off after a comma, so parsing itself fails, before the model can matter.
  std::ofstream(PathOf("broken.json")) << "{\"model\": 521,";
  const auto result = ToolReading("broken.json", {"import", "-", "-o", PathOf("broken.521")});
  EXPECT_EQ(result.exit_code, 2) << Describe(result);
  EXPECT_THAT(result.err, HasSubstr("standard input: not JSON"));
  // A failed import must not leave a partial output behind.
  EXPECT_FALSE(std::filesystem::exists(PathOf("broken.521")));
}

TEST_F(CliOutputs, ExportToStandardOutputWritesNoFile) {
  const auto result = Tool({"export", PathOf("filter.521"), "-o", "-"});
  EXPECT_EQ(result.exit_code, 0) << Describe(result);
  EXPECT_EQ(result.out, FileText(PathOf("filter.json")));
  // A "-" taken as a file name could land in the test's folder or in the current directory, so
  // both are checked.
  EXPECT_FALSE(std::filesystem::exists(PathOf("-")));
  EXPECT_FALSE(std::filesystem::exists("-"));
}

}  // namespace
}  // namespace qrv500::cli::test
