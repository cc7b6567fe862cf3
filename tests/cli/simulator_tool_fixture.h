// The tool with the chassis simulator program on a pty of its own as the chassis line.
#pragma once

#include <memory>
#include <string>

#include "simulator_process.h"
#include "tool_fixture.h"

namespace qrv500::cli::test {

class SimulatorToolFixture : public ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    std::string error;
    simulator_ = sim::SimulatorProcess::Start(QRV500_SIM_PATH, {}, error);
    ASSERT_TRUE(simulator_) << error;
    device_ = simulator_->DevicePath();
  }
  void TearDown() override {
    simulator_.reset();
    ToolFixture::TearDown();
  }

  std::unique_ptr<sim::SimulatorProcess> simulator_;
};

}  // namespace qrv500::cli::test
