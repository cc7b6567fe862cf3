/*
 * Builds link frames from a header and data bytes and compares them byte for byte with expected
 * frames. LinkFrameBuilder takes each BuildCase through BuildFrame into a zeroed TransmitBuffer,
 * and the returned range is checked for content and length. The expected bytes come from
 * test::Frame, so the layout test at the end spells out the first six bytes as plain numbers and
 * does not depend on that helper for them.
 */
#include "frame_builder.h"

#include <gtest/gtest.h>

#include "test_frames.h"

namespace qrv500::link {
namespace {

using test::Bytes;

struct BuildCase {
  const char* name;
  FrameHeader header;
  Bytes data;
  Bytes expected;  // built independently, with the reference CRC
};

void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class LinkFrameBuilder : public ::testing::TestWithParam<BuildCase> {};

TEST_P(LinkFrameBuilder, LaysOutTheFrameByteForByte) {
  const BuildCase& c = GetParam();
  TransmitBuffer buffer{};
  const auto frame = BuildFrame(c.header, c.data, buffer);
  EXPECT_EQ(test::Hex(Bytes(frame.begin(), frame.end())), test::Hex(c.expected));
  // Eight bytes surround the data: start, four header bytes, length and two CRC bytes, so 255 data
  // bytes give a 263-byte frame.
  EXPECT_EQ(frame.size(), c.data.size() + 8);
}

Bytes Filled(std::size_t size) {
  Bytes bytes(size);
  // The cast wraps: i = 37 gives 259, stored as 3.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, LinkFrameBuilder,
    ::testing::Values(
        // 9B 01 02 0C 05 00, CRC low then high: a request without data is 8 bytes.
        BuildCase{"NoData", {1, 2, 12, 5}, {}, test::Frame(1, 2, 12, 5)},
        BuildCase{"DataWithStartAndFlowBytes", {0, 3, 24, 0x21}, {155, 17, 19, 0},
                  test::Frame(0, 3, 24, 0x21, {155, 17, 19, 0})},
        BuildCase{"HeaderTakesLowBytes", {0x1FF, -1, 0x10C, 0x305}, {1},
                  test::Frame(0xFF, 0xFF, 0x0C, 0x05, {1})},
        BuildCase{"LongestData", {2, 7, 4, 0x30}, Filled(255),
                  test::Frame(2, 7, 4, 0x30, Filled(255))}),
    ::testing::PrintToStringParamName());

TEST(LinkFrameBuilderLayout, KnownRequestBytes) {
  TransmitBuffer buffer{};
  const auto frame = BuildFrame({1, 2, 3, 4}, {}, buffer);
  const Bytes head(frame.begin(), frame.begin() + 6);
  EXPECT_EQ(head, (Bytes{155, 1, 2, 3, 4, 0}));
  const std::uint16_t crc = test::ReferenceCrc(head.data(), head.size());
  EXPECT_EQ(frame[6], crc & 0xFF);
  EXPECT_EQ(frame[7], crc >> 8);
}

}  // namespace
}  // namespace qrv500::link
