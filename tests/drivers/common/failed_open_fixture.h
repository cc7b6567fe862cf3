// A link whose last open failed, as when the chosen COM port does not exist: every
// poll answers -24 at once.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "qrv500wcom.h"

namespace qrv500::test {

class FailedOpenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QRV500_COM1", "/nonexistent/kelvo-tty", 1);
    ASSERT_NE(InitializeQRV500Communication(0), 0);
  }
  void TearDown() override {
    TerminateQRV500Communication();
    unsetenv("QRV500_COM1");
  }
};

}  // namespace qrv500::test
