/*
 * Checks the text that FormatBusLine makes of one piece of bus traffic: an arrow for the
 * direction, the bytes in hex, and a remark when something is wrong. Each case pairs a direction
 * and a piece with the exact line expected. A bad CRC is no kind of its own: the piece stays a
 * frame and the formatter has to find the mismatch from the bytes.
 */
#include "line/bus_line.h"

#include <gtest/gtest.h>

#include "named_case.h"

namespace qrv500::cli {
namespace {

using qrv500::test::operator<<;

using Kind = BusPiece::Kind;

// Inverts the last byte, so 0x36 becomes 0xC9. The frame is taken by value, which leaves kRead
// intact, and must not be empty.
Bytes WithBadCrc(Bytes frame) {
  frame.back() ^= 0xFF;
  return frame;
}

struct LineCase {
  const char* name;
  BusDirection direction;
  BusPiece piece;
  std::string expected;
};

class CliBusLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CliBusLine, ShowsDirectionBytesAndTrouble) {
  EXPECT_EQ(FormatBusLine(GetParam().direction, GetParam().piece), GetParam().expected);
}

// Read of the gain register of the 531 at board 2, with its CRC-16/X-25.
const Bytes kRead{0x9B, 0x00, 0x02, 0x18, 0x34, 0x00, 0x5B, 0x36};
const std::string kReadHex = "9B 00 02 18 34 00 5B 36";

INSTANTIATE_TEST_SUITE_P(
    Lines, CliBusLine,
    ::testing::Values(
        LineCase{"SentFrame", BusDirection::kToChassis, {Kind::kFrame, kRead}, "--> " + kReadHex},
        LineCase{"ReceivedFrame", BusDirection::kFromChassis, {Kind::kFrame, kRead}, "<-- " + kReadHex},
        LineCase{"BadCrc", BusDirection::kFromChassis, {Kind::kFrame, WithBadCrc(kRead)},
                 "<-- 9B 00 02 18 34 00 5B C9  (bad CRC)"},
        LineCase{"Noise", BusDirection::kFromChassis, {Kind::kNoise, {0x0A, 0xFF}}, "<-- 0A FF  (not a frame)"},
        LineCase{"CutShort", BusDirection::kToChassis, {Kind::kIncomplete, {0x9B, 0x00, 0x02}},
                 "--> 9B 00 02  (incomplete)"}),
    qrv500::test::CaseName());

}  // namespace
}  // namespace qrv500::cli
