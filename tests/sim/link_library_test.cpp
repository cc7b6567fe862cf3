// The simulator answers requests that the link library sends and receives.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "qrv500wcom.h"
#include "simulated_chassis.h"
#include "test_frames.h"

namespace qrv500::test {
namespace {

class SimLinkLibrary : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(InitializeQRV500Communication(0), 0); }
  void TearDown() override { TerminateQRV500Communication(); }

  // Polls the link for one frame for up to two seconds; its bytes without the CRC.
  static std::optional<Bytes> Receive() {
    std::array<unsigned char, 100> buffer{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
      // 1 means that a frame is in the buffer, 0 that none is complete yet, and a negative value a
      // failure, which ends the wait at once.
      const int r = GetQRV500Communication(buffer.data());
      // Byte 5 is the data length and six bytes come before the data, so an answer with 4 data
      // bytes gives 10.
      if (r == 1) return Bytes(buffer.begin(), buffer.begin() + 6 + buffer[5]);
      if (r < 0) return std::nullopt;
      if (r == 0) std::this_thread::yield();
    }
    return std::nullopt;
  }

  static Bytes WithoutCrc(Bytes frame) {
    frame.resize(frame.size() - 2);
    return frame;
  }

  // Built before SetUp and destroyed after TearDown, so the simulated chassis is there for as long
  // as the link is open.
  SimulatedChassis chassis_{"0:1=521,0:2=533"};
};

TEST_F(SimLinkLibrary, AnswersWritesAndReadsSentWithTheLink) {
  const Bytes word = LittleEndian32(0x017A0634);
  ASSERT_EQ(SendQRV500Command(0, 1, 12, 36, 4, word.data()), 0);
  EXPECT_EQ(Receive(), WithoutCrc(Answer(Frame(0, 1, 12, 36, word))));
  ASSERT_EQ(SendQRV500Command(0, 1, 12, 52, 0, nullptr), 0);
  EXPECT_EQ(Receive(), WithoutCrc(Answer(Frame(0, 1, 12, 52), word)));
}

TEST_F(SimLinkLibrary, AnswersErrorsSentWithTheLink) {
  // Board 1 is the 521, which the test above addresses with type 12; type 26 does not fit it,
  // hence error 34.
  ASSERT_EQ(SendQRV500Command(0, 1, 26, 52, 0, nullptr), 0);
  EXPECT_EQ(Receive(), WithoutCrc(ErrorAnswer(Frame(0, 1, 26, 52), 34)));
}

}  // namespace
}  // namespace qrv500::test
