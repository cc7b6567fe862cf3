// The reader of the JSON that people write (documents, manifests): what it refuses, and
// how it says where.
#include "document_io/strict_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "document_io/tool_error.h"
#include "named_case.h"

namespace qrv500::cli {
namespace {

using namespace std::string_literals;
using qrv500::test::operator<<;

// Passed to each ParseStrictJson call here. The board object in kBoardPrefix lies inside six
// objects and lists, and the text must still be read that far for its fault to be placed.
constexpr int kManifestDepth = 6;

struct StrictFaultCase {
  const char* name;
  // A std::string and not a char pointer, so that a text can carry a raw NUL and keep its full
  // length.
  std::string text;
  std::string message;  // the whole ToolError text
};

class StrictJsonFaults : public ::testing::TestWithParam<StrictFaultCase> {};

TEST_P(StrictJsonFaults, AreFileErrorsThatNameTheirPlace) {
  try {
    ParseStrictJson(GetParam().text, kManifestDepth, "a manifest");
    FAIL() << "accepted " << GetParam().text;
  } catch (const ToolError& error) {
    // Compares the contents, since one side is a std::string. The whole message must match, so any
    // change of wording has to be made in the table too.
    EXPECT_EQ(error.what(), GetParam().message);
    EXPECT_EQ(error.Status(), ExitStatus::kUsageOrFileError);
  }
}

// Ends inside an open board object, after a comma. A case adds the last member and closes all the
// brackets.
const std::string kBoardPrefix =
    R"({"version": 1, "lines": [{"line": "/dev/ttyS0", "chassis": [{"address": 0, "boards": [{"board": 0, )";

INSTANTIATE_TEST_SUITE_P(
    Texts, StrictJsonFaults,
    ::testing::Values(
        // A name cut at its NUL would open another file than the one written.
        StrictFaultCase{"NulInADocumentName", kBoardPrefix + R"("document": "a\u0000.521"}]}]}]})",
                        "lines[0].chassis[0].boards[0].document: holds a NUL character (\\u0000)"},
        StrictFaultCase{"NulInALine", R"({"version": 1, "lines": [{"line": "/tmp/lnk\u0000junk"}]})",
                        "lines[0].line: holds a NUL character (\\u0000)"},
        StrictFaultCase{"NulInAListOfTexts", R"({"lines": ["a", "b\u0000"]})",
                        "lines[1]: holds a NUL character (\\u0000)"},
        StrictFaultCase{"NulInAKey", R"({"version": 1, "lines": [{"li\u0000ne": "/dev/ttyS0"}]})",
                        "lines[0]: a key holds a NUL character (\\u0000)"},
        // The parser alone would stop at a raw NUL and take the text before it.
        StrictFaultCase{"TextAfterARawNul", "{\"version\": 1}\n\0{\"lines\": []}"s,
                        "not JSON at line 2, column 1: a NUL byte"},
        StrictFaultCase{"RawNulAtTheEnd", "{\"version\": 1}\0"s, "not JSON at line 1, column 15: a NUL byte"},
        StrictFaultCase{"RawNulInAText", "{\"line\": \"/dev/a\0b\"}"s, "not JSON at line 1, column 17: a NUL byte"},
        // What is wrong and where, in words of JSON rather than of the parser.
        StrictFaultCase{"MisspeltWord", "{\n  \"version\": tru\n}",
                        "not JSON at line 2, column 17: a word that is not true, false, null or a number"},
        StrictFaultCase{"CommaBeforeTheEnd", R"({"version": 1,})",
                        "not JSON at line 1, column 15: unexpected '}'; expected a text in quotes"},
        StrictFaultCase{"CutShort", "{\"version\": 1,\n \"lines\": [",
                        "not JSON at line 2, column 12: the text ends too soon; expected '[', '{', or a value"},
        StrictFaultCase{"Empty", "", "not JSON at line 1, column 1: the text ends too soon; expected '[', '{', or a value"},
        StrictFaultCase{"TextAfterTheEnd", R"({"version": 1} x)",
                        "not JSON at line 1, column 16: a word that is not true, false, null or a number; expected nothing more"},
        StrictFaultCase{"NumberBeyondADouble", R"({"version": 1e999})", "not JSON: number overflow parsing '1e999'"},
        StrictFaultCase{"KeyTwice", R"({"version": 1, "version": 2})", "version: given twice"}),
    qrv500::test::CaseName());

// Whatever the fault, the parser's own names stay out of the message.
TEST(StrictJson, NoMessageNamesTheParser) {
  for (const std::string& text : {"{"s, "[1 2]"s, "{\"a\": \"\\u12\"}"s, "\"\x01\""s, "{1: 2}"s, "nul"s}) {
    SCOPED_TRACE(text);
    try {
      ParseStrictJson(text, kManifestDepth, "a manifest");
      // Unlike FAIL, this does not leave the function, so the remaining texts are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const ToolError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
      EXPECT_EQ(message.find("last read"), std::string::npos) << message;
      // Searching backwards from position 0 can match only at the start, so this checks the prefix
      // of the message.
      EXPECT_EQ(message.rfind("not JSON at line 1, column ", 0), 0u) << message;
    }
  }
}

// An escaped control character other than NUL is accepted and decoded, while the raw byte 1 in the
// test above is refused.
TEST(StrictJson, KeepsTextsWithoutNul) {
  const Json json = ParseStrictJson(R"({"document": "a\u0001.521", "line": "/dev/ttyS0"})", kManifestDepth,
                                    "a manifest");
  EXPECT_EQ(json["document"], "a\x01.521");
  EXPECT_EQ(json["line"], "/dev/ttyS0");
}

}  // namespace
}  // namespace qrv500::cli
