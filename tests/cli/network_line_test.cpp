// The tool on a network line: ser2net on the loopback in front of the chassis simulator
// program, raw and with RFC 2217, reached with --device tcp:// and rfc2217://.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "document_io/document_json.h"
#include "filled_documents.h"
#include "ser2net_process.h"
#include "simulator_tool_fixture.h"

namespace qrv500::cli::test {
namespace {

using documents::test::FilledDocument;
using qrv500::test::Ser2netMode;
using qrv500::test::Ser2netProcess;

struct LineCase {
  const char* name;
  Ser2netMode mode;
};

// GoogleTest finds this by the argument's namespace, and PrintToStringParamName below builds the
// test's name from what it prints. A case's name must therefore be unique and hold only letters,
// digits and underscores.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CliNetworkLine : public SimulatorToolFixture,
                       public ::testing::WithParamInterface<LineCase> {
 protected:
  void SetUp() override {
    SimulatorToolFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone. Without this check the
    // next line would go through a null simulator_.
    if (HasFatalFailure()) return;
    ser2net_.emplace(simulator_->DevicePath(), GetParam().mode);
    // Takes the place of the pty path the base fixture left in device_, which would lead past
    // ser2net straight to the simulator.
    device_ = ser2net_->LineName();
  }
  void TearDown() override {
    // The bridge ends before the simulator whose terminal it was given. When SetUp stopped early
    // the optional is empty and reset does nothing.
    ser2net_.reset();
    SimulatorToolFixture::TearDown();
  }

  // Optional because it can be built only in SetUp, once the simulator's device path is known.
  std::optional<Ser2netProcess> ser2net_;
};

// The default rack holds a 521 at board 0 and a 531 at board 2.
TEST_P(CliNetworkLine, ProgramReadAndVerifyA521AndA531) {
  struct Module {
    int model;
    const char* board;
  };
  for (const Module& module : {Module{521, "0"}, Module{531, "2"}}) {
    SCOPED_TRACE(module.model);
    const std::string model = std::to_string(module.model);
    WriteJson("filled.json", DocumentToJson(*FilledDocument(module.model)));
    const std::string programmed = PathOf("programmed." + model);
    // The module's address goes in here: program and verify below get only the file, while read
    // has to name chassis and board again.
    ASSERT_EQ(Tool({"import", PathOf("filled.json"), "-o", programmed, "--chassis", "0",
                     "--board", module.board})
                  .exit_code,
              0);
    auto result = Tool({"program", programmed});
    ASSERT_EQ(result.exit_code, 0) << Describe(result);
    EXPECT_EQ(result.out, "MODULE PROGRAMMED SUCCESSFULLY\n");
    const std::string read = PathOf("read." + model);
    result = Tool({"read", model, "--chassis", "0", "--board", module.board, "-o", read});
    ASSERT_EQ(result.exit_code, 0) << Describe(result);
    EXPECT_EQ(result.out, "MODULE READ SUCCESSFULLY\n");
    result = Tool({"verify", programmed});
    EXPECT_EQ(result.exit_code, 0) << Describe(result);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, CliNetworkLine,
                         ::testing::Values(LineCase{"Raw", Ser2netMode::kRaw},
                                           LineCase{"Rfc2217", Ser2netMode::kRfc2217}),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace qrv500::cli::test
