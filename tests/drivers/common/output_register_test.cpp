/*
 * Checks, with no link involved, the functions that pack settings into register images and read
 * them back. In the output register image, bits 0-1 hold the BITE selector, 2-5 the channel code,
 * 6-8 the output channel and 11-12 the mode, while bits 9 and 10 switch BITE on for the low or the
 * high four channels. The Place functions take an old image and return a new one, so the tests
 * look at the bits left alone as well as those set.
 */
#include "output_register.h"

#include <gtest/gtest.h>

#include <string>

#include "gain_codes.h"
#include "little_endian.h"
#include "named_case.h"

namespace qrv500::driver {
namespace {

using test::operator<<;

namespace output = output_register;

constexpr std::uint32_t kBit9 = 1u << 9;
constexpr std::uint32_t kBit10 = 1u << 10;

TEST(TransactionOutputRegister, BiteRoundTripsForEveryChannelAndSelector) {
  for (int channel = 0; channel < 8; ++channel) {
    for (int selector = 0; selector < 2; ++selector) {
      SCOPED_TRACE(testing::Message() << "channel " << channel << " selector " << selector);
      const std::uint32_t image = output::PlaceBite(0xE000u | (5u << 6), 1, selector, channel);
      EXPECT_EQ(image & 0xE1C0u, 0xE000u | (5u << 6));  // routing and bits 13-15 stay
      EXPECT_EQ(image & (kBit9 | kBit10), channel < 4 ? kBit9 : kBit10);
      const auto bite = output::DecodeBite(image);
      ASSERT_TRUE(bite);
      EXPECT_EQ(bite->channel, channel);
      EXPECT_EQ(bite->selector, selector);
    }
  }
}

TEST(TransactionOutputRegister, DisablingKeepsSelectorAndChannelBits) {
  const std::uint32_t enabled = output::PlaceBite(0, 1, 1, 6);
  EXPECT_EQ(enabled, 0x0021u | kBit10);
  // Switching off clears bits 9 and 10 alone; the selector 0 and channel 0 passed here are
  // ignored, so 0x0021 (selector 1, code 8 for channel 6) stays.
  const std::uint32_t disabled = output::PlaceBite(enabled, 0, 0, 0);
  EXPECT_EQ(disabled, 0x0021u);
  EXPECT_FALSE(output::DecodeBite(disabled));
}

struct DecodeCase {
  const char* name;
  std::uint32_t image;
  int selector;
  int channel;
};

class TransactionBiteDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TransactionBiteDecoding, ReadsTheChannel) {
  const auto bite = output::DecodeBite(GetParam().image);
  ASSERT_TRUE(bite);
  EXPECT_EQ(bite->selector, GetParam().selector);
  EXPECT_EQ(bite->channel, GetParam().channel);
}

// A valid nonzero code wins over the group bit: code 2 is channel 2 even with bit 10 set. Code 0
// is shared by channels 0 and 4, and bit 10 picks 4.
INSTANTIATE_TEST_SUITE_P(
    , TransactionBiteDecoding,
    ::testing::Values(
        DecodeCase{"CodeZeroHighGroup", kBit10, 0, 4},
        DecodeCase{"CodeZeroLowGroupOnly", kBit9, 0, 0},
        DecodeCase{"CodeZeroBothGroups", kBit9 | kBit10, 0, 4},
        DecodeCase{"LowCodeUnderHighGroup", kBit10 | 0x08, 0, 2},
        DecodeCase{"SelectorOneExactly", kBit9 | 0x01, 1, 0},
        DecodeCase{"SelectorBothBitsIsZero", kBit9 | 0x03, 0, 0},
        // Channel bits that are no code: the group bit says which half is meant.
        DecodeCase{"NoCodeLowGroupOnly", kBit9 | 0x14, 0, 1},
        DecodeCase{"NoCodeHighGroup", kBit10 | 0x3C, 0, 7},
        DecodeCase{"NoCodeBothGroups", kBit9 | kBit10 | 0x24, 0, 6}),
    test::CaseName());

TEST(TransactionOutputRegister, RoutingKeepsTheBiteBits) {
  const std::uint32_t bite = output::PlaceBite(0, 1, 0, 5);
  const std::uint32_t routed = output::PlaceRouting(bite, 1, 7);
  EXPECT_EQ(routed, bite | (1u << 12) | (7u << 6));
  EXPECT_EQ(output::DecodeMode(routed), 1);
  EXPECT_EQ(output::DecodeOutputChannel(routed), 7);
  // Placing mode 2 and channel 0 also clears the old bit 12 and the old 7 in bits 6-8.
  EXPECT_EQ(output::PlaceRouting(routed, 2, 0), bite | (1u << 11));
  EXPECT_EQ(output::DecodeMode(routed | (1u << 11)), 2);  // both mode bits
  EXPECT_EQ(output::DecodeMode(bite), 0);
}

TEST(TransactionGainCodes, OnlyTheTenCodesHaveAnIndex) {
  // The index closes the gaps between the codes: code 5 follows code 3 as index 4, and codes 4, 8
  // and 12-15 have none.
  const int expected[16] = {0, 1, 2, 3, -1, 4, 5, 6, -1, 7, 8, 9, -1, -1, -1, -1};
  for (std::uint32_t code = 0; code < 16; ++code) {
    SCOPED_TRACE(testing::Message() << "code " << code);
    const auto index = GainIndexOfCode(code);
    EXPECT_EQ(index.value_or(-1), expected[code]);
  }
}

TEST(TransactionLittleEndian, SixBytesRoundTrip) {
  const auto bytes = ToLittleEndian<6>(0x0000A1B2C3D4E5F6u);
  EXPECT_EQ(bytes[0], 0xF6);
  EXPECT_EQ(bytes[5], 0xA1);
  EXPECT_EQ(FromLittleEndian<std::uint64_t>(bytes), 0xA1B2C3D4E5F6u);
  // The first four bytes are F6 E5 D4 C3, the low 32 bits of the value.
  EXPECT_EQ(FromLittleEndian(std::span(bytes).first(4)), 0xC3D4E5F6u);
}

}  // namespace
}  // namespace qrv500::driver
