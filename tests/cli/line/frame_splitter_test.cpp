/*
 * Feeds byte streams to a FrameSplitter one byte at a time and compares the pieces that come out:
 * frames, noise between them, and frames cut short. Feed hands back a piece once it is complete,
 * and Flush gives up what is still held at the end or at a pause. Pieces must come in stream order
 * with their bytes unchanged.
 */
#include "line/frame_splitter.h"

#include <gtest/gtest.h>

#include "named_case.h"

#include "test_frames.h"

namespace qrv500::cli {
namespace {

using qrv500::test::operator<<;

using test::Frame;
using Kind = BusPiece::Kind;

struct Piece {
  Kind kind;
  Bytes bytes;
};

struct SplitCase {
  const char* name;
  Bytes stream;
  std::vector<Piece> expected;  // in order, the last ones from the flush at the end
};

// Concatenates in order, so a case can put noise and frames in one stream and expect the same
// parts back.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Bytes kRead = Frame(0, 2, 12, 58);
const Bytes kAnswer = Frame(0, 2, 12, 186, {0x40, 0x18});
// 155 is 0x9B, the byte a frame starts with. Inside the data it must not begin a new frame.
const Bytes kWithStartInData = Frame(0, 1, 24, 32, {155, 155, 0, 155});
// Carries 255 data bytes, the most that a one-byte count can express.
const Bytes kLongest = Frame(1, 3, 24, 29, Bytes(255, 0x5A));

class CliFrameSplitter : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CliFrameSplitter, CutsTheStreamIntoItsPieces) {
  FrameSplitter splitter;
  std::vector<BusPiece> pieces;
  // One Feed returns at most one piece, so noise has to be released before the frame behind it is
  // complete.
  for (std::uint8_t byte : GetParam().stream)
    if (auto piece = splitter.Feed(byte)) pieces.push_back(*piece);
  if (auto rest = splitter.Flush()) pieces.push_back(*rest);

  // Fatal on a mismatch, because the loop below indexes both lists by the same count.
  ASSERT_EQ(pieces.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pieces[i].kind, GetParam().expected[i].kind);
    EXPECT_EQ(pieces[i].bytes, GetParam().expected[i].bytes);
  }
  EXPECT_FALSE(splitter.Flush()) << "a flush leaves nothing behind";
}

INSTANTIATE_TEST_SUITE_P(
    Streams, CliFrameSplitter,
    ::testing::Values(
        SplitCase{"OneFrame", kRead, {{Kind::kFrame, kRead}}},
        SplitCase{"BackToBack", Join({kRead, kAnswer}), {{Kind::kFrame, kRead}, {Kind::kFrame, kAnswer}}},
        SplitCase{"NoiseBeforeAFrame", Join({{0x41, 0x00, 0xFF}, kAnswer}),
                  {{Kind::kNoise, {0x41, 0x00, 0xFF}}, {Kind::kFrame, kAnswer}}},
        SplitCase{"StartBytesInsideTheData", kWithStartInData, {{Kind::kFrame, kWithStartInData}}},
        SplitCase{"LongestFrame", kLongest, {{Kind::kFrame, kLongest}}},
        SplitCase{"FrameCutShort", Bytes(kAnswer.begin(), kAnswer.begin() + 7),
                  {{Kind::kIncomplete, Bytes(kAnswer.begin(), kAnswer.begin() + 7)}}},
        SplitCase{"HeaderOnly", Bytes(kRead.begin(), kRead.begin() + 3),
                  {{Kind::kIncomplete, Bytes(kRead.begin(), kRead.begin() + 3)}}},
        SplitCase{"NoiseAfterAFrame", Join({kRead, {0x13}}), {{Kind::kFrame, kRead}, {Kind::kNoise, {0x13}}}}),
    qrv500::test::CaseName());

TEST(CliFrameSplitterRestart, APauseStartsAfresh) {
  FrameSplitter splitter;
  // Four bytes leave the answer unfinished, so no piece may come out yet. The flush must then drop
  // that state, or the next frame's bytes would be taken as the rest of this one.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(splitter.Feed(kAnswer[i]));
  ASSERT_TRUE(splitter.Flush());
  // Overwritten at each byte, so it ends up holding what the final byte returned: the frame must
  // be delivered right then, without a flush.
  std::optional<BusPiece> last;
  for (std::uint8_t byte : kRead) last = splitter.Feed(byte);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->kind, Kind::kFrame);
  EXPECT_EQ(last->bytes, kRead);
}

}  // namespace
}  // namespace qrv500::cli
