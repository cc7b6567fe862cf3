/*
 * Checks FrameCrc and its table against fixed X.25 values and against a bit-at-a-time reference on
 * random input.
 */
#include "frame_crc.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "test_frames.h"

namespace qrv500::link {
namespace {

TEST(LinkFrameCrc, TableHoldsTheQuotedEntries) {
  EXPECT_EQ(kCrcTable[0], 0x0000);
  EXPECT_EQ(kCrcTable[1], 0x1189);
  // Index 128 has just its top bit set, which reaches the low end at the last of eight right
  // shifts, so the entry is the reflected polynomial itself.
  EXPECT_EQ(kCrcTable[128], 0x8408);
  EXPECT_EQ(kCrcTable[255], 0x0F78);
}

TEST(LinkFrameCrc, CheckValueOfX25) {
  const std::vector<std::uint8_t> digits{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(FrameCrc(digits), 0x906E);
}

TEST(LinkFrameCrc, EmptyInputGivesZero) { EXPECT_EQ(FrameCrc({}), 0x0000); }

TEST(LinkFrameCrc, AgreesWithABitAtATimeReference) {
  // The fixed seed gives the same 200 inputs on each run, so a failure can be repeated.
  std::mt19937 generator(500);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> size(1, 300);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> bytes(size(generator));
    for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(generator));
    SCOPED_TRACE(test::Hex(bytes));
    EXPECT_EQ(FrameCrc(bytes), test::ReferenceCrc(bytes.data(), bytes.size()));
  }
}

}  // namespace
}  // namespace qrv500::link
