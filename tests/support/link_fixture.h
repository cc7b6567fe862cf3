// A fixture whose link is open on a scripted peer's pty as COM1.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "qrv500wcom.h"
#include "scripted_peer.h"

namespace qrv500::test {

class LinkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    peer_ = std::make_unique<ScriptedPeer>(0);
    ASSERT_EQ(InitializeQRV500Communication(0), 0);
  }
  void TearDown() override {
    EXPECT_TRUE(peer_->Verify());
    TerminateQRV500Communication();
    peer_.reset();
  }

  ScriptedPeer& peer() { return *peer_; }

 private:
  std::unique_ptr<ScriptedPeer> peer_;
};

}  // namespace qrv500::test
