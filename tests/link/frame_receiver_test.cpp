/*
 * Feeds byte streams to FrameReceiver one Step at a time and checks which byte completes a frame,
 * what is copied out, and how often waiting input is discarded. The stream cases run through one
 * parameterized test; separate tests follow the state after each byte, the count of missing bytes
 * before each byte, and Reset. A frame is 155, four header bytes, a length, the data and the CRC,
 * low byte first. CountingDiscard takes the place of a port, so discards are counted and no device
 * is needed.
 */
#include "frame_receiver.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "test_frames.h"

namespace qrv500::link {
namespace {

using test::Bytes;
using test::Frame;

// Fills the output array before a run, so a byte that Step did not write can be told from a copied
// one.
constexpr std::uint8_t kUntouched = 0xEE;

class CountingDiscard final : public InputDiscard {
 public:
  void DiscardWaitingInput() override { ++calls; }
  int calls = 0;
};

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

Bytes WithoutCrc(const Bytes& frame) { return Bytes(frame.begin(), frame.end() - 2); }

// Counts from_end from 1 for the last byte; 0 would index past the end. Flipping one bit
// guarantees a value that differs from the right one.
Bytes Corrupted(Bytes frame, std::size_t from_end) {
  frame[frame.size() - from_end] ^= 0x01;
  return frame;
}

// The CRC goes out low byte first, so the low byte is second from the end.
Bytes WrongCrcLow(const Bytes& frame) { return Corrupted(frame, 2); }
Bytes WrongCrcHigh(const Bytes& frame) { return Corrupted(frame, 1); }

Bytes DataOf(std::size_t size) {
  Bytes data(size);
  // Counts down from 200; with 92 bytes the values run from 200 to 109 and pass 155, the start
  // byte, at index 45.
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(200 - i);
  return data;
}

// A one-byte-data frame whose CRC high byte is 155.
Bytes FrameWithStartByteAsCrcHigh() {
  // Varies the one data byte until the CRC's high byte is 155, since the CRC cannot be chosen
  // directly.
  for (int value = 0; value < 256; ++value) {
    Bytes frame = Frame(1, 2, 12, 5, {static_cast<std::uint8_t>(value)});
    if (frame.back() == 155) return frame;
  }
  throw std::logic_error("no such frame");
}

const Bytes kFirst = Frame(1, 2, 12, 0x85, {0x10, 0x20, 0x30});
const Bytes kSecond = Frame(3, 4, 24, 0x91, {0x40});

struct ReceiveCase {
  const char* name;
  Bytes stream;
  std::vector<std::size_t> completions;  // indexes of the bytes that complete a frame
  Bytes delivered;                       // what the last completion copied out
  int discards;                          // requests to drop waiting input
  std::optional<ReceiverState> final_state;
};

void PrintTo(const ReceiveCase& c, std::ostream* os) { *os << c.name; }

std::size_t Last(const Bytes& stream) { return stream.size() - 1; }

class LinkFrameReceiver : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(LinkFrameReceiver, FollowsTheStateTable) {
  const ReceiveCase& c = GetParam();
  // On the heap, so that a write past the receive buffer meets the address sanitizer.
  const auto receiver = std::make_unique<FrameReceiver>();
  CountingDiscard discard;
  std::array<std::uint8_t, kReceiveBufferSize> out;
  out.fill(kUntouched);
  std::vector<std::size_t> completions;
  for (std::size_t i = 0; i < c.stream.size(); ++i)
    if (receiver->Step(c.stream[i], out.data(), discard)) completions.push_back(i);

  EXPECT_EQ(completions, c.completions);
  EXPECT_EQ(discard.calls, c.discards);
  // The truncated case leaves the state open: its end depends on whether a CRC byte of the second
  // frame happens to be 155.
  if (c.final_state) {
    EXPECT_EQ(receiver->state(), *c.final_state);
  }
  // Comparing the whole array also catches a copy that is too long, or a copy made for a dropped
  // frame.
  Bytes expected_out(out.size(), kUntouched);
  std::copy(c.delivered.begin(), c.delivered.end(), expected_out.begin());
  EXPECT_EQ(test::Hex(Bytes(out.begin(), out.end())), test::Hex(expected_out));
}

// 93 is one more than the longest data the receiver takes, so the frame is dropped as soon as the
// length is in.
const Bytes kTooLongHeader{155, 1, 2, 3, 4, 93};
const Bytes kCrcHigh155 = FrameWithStartByteAsCrcHigh();
const Bytes kLongest = Frame(1, 2, 12, 0x85, DataOf(92));
// Keeps 8 of the 11 bytes: the last data byte and the CRC are missing. The receiver then takes the
// next frame's 155 as data and its 3 as the low CRC byte, which does not match, so both frames are
// lost.
const Bytes kTruncated(kFirst.begin(), kFirst.end() - 3);

INSTANTIATE_TEST_SUITE_P(
    Streams, LinkFrameReceiver,
    ::testing::Values(
        ReceiveCase{"FrameWithoutData", Frame(1, 2, 12, 0x85), {7},
                    WithoutCrc(Frame(1, 2, 12, 0x85)), 1, ReceiverState::AwaitStart},
        ReceiveCase{"FrameWithData", kFirst, {Last(kFirst)}, WithoutCrc(kFirst), 1,
                    ReceiverState::AwaitStart},
        ReceiveCase{"NoiseBeforeStartIsIgnored", Join({{0, 1, 0xFF, 0x80}, kFirst}),
                    {4 + Last(kFirst)}, WithoutCrc(kFirst), 1, ReceiverState::AwaitStart},
        ReceiveCase{"NoiseAloneGivesNothing", {0, 1, 2, 0x9A, 0x9C}, {}, {}, 0,
                    ReceiverState::AwaitStart},
        ReceiveCase{"StartByteInsideAFrameIsData",
                    Frame(155, 155, 155, 155, {155, 155}),
                    {9}, WithoutCrc(Frame(155, 155, 155, 155, {155, 155})), 1,
                    ReceiverState::AwaitStart},
        ReceiveCase{"AnyAddressIsAccepted", Frame(250, 17, 99, 0x81, {7}), {8},
                    WithoutCrc(Frame(250, 17, 99, 0x81, {7})), 1, ReceiverState::AwaitStart},
        // The longer frame last, so its copy covers the earlier one.
        ReceiveCase{"FramesBackToBack", Join({kSecond, kFirst}),
                    {Last(kSecond), kSecond.size() + Last(kFirst)}, WithoutCrc(kFirst), 2,
                    ReceiverState::AwaitStart},
        ReceiveCase{"WrongCrcLowDropsWithoutDiscard", Join({WrongCrcLow(kFirst), kSecond}),
                    {kFirst.size() + Last(kSecond)}, WithoutCrc(kSecond), 1,
                    ReceiverState::AwaitStart},
        ReceiveCase{"WrongCrcHighDropsAfterDiscard", Join({WrongCrcHigh(kFirst), kSecond}),
                    {kFirst.size() + Last(kSecond)}, WithoutCrc(kSecond), 2,
                    ReceiverState::AwaitStart},
        ReceiveCase{"CrcHighAfterWrongLowIsAPossibleStart", WrongCrcLow(kCrcHigh155), {}, {},
                    0, ReceiverState::AwaitAddress},
        ReceiveCase{"TruncatedFrameTakesTheNextAsItsTail", Join({kTruncated, kSecond}), {},
                    {}, 0, std::nullopt},
        ReceiveCase{"LongestFrameFitsTheBuffer", kLongest, {Last(kLongest)},
                    WithoutCrc(kLongest), 1, ReceiverState::AwaitStart},
        ReceiveCase{"LengthAbove92IsDropped", Join({kTooLongHeader, kSecond}),
                    {kTooLongHeader.size() + Last(kSecond)}, WithoutCrc(kSecond), 1,
                    ReceiverState::AwaitStart},
        ReceiveCase{"LengthAbove92NeverFillsTheBuffer",
                    Join({{155, 1, 2, 3, 4, 255}, Bytes(300, 0x00), kSecond}),
                    {6 + 300 + Last(kSecond)}, WithoutCrc(kSecond), 1,
                    ReceiverState::AwaitStart}),
    ::testing::PrintToStringParamName());

TEST(LinkFrameReceiverStates, EachByteMovesAsTheTableSays) {
  using S = ReceiverState;
  struct StateCase {
    const char* name;
    Bytes frame;
    std::vector<ReceiverState> after_each;
  };
  // The length byte decides the branch: 2 leads to AwaitData, where the first data byte stays and
  // the second moves on, while 0 goes straight to AwaitCrcLow.
  const StateCase cases[] = {
      {"TwoDataBytes", Frame(1, 2, 3, 4, {9, 8}),
       {S::AwaitAddress, S::AwaitBoard, S::AwaitModuleType, S::AwaitCommand, S::AwaitLength,
        S::AwaitData, S::AwaitData, S::AwaitCrcLow, S::AwaitCrcHigh, S::AwaitStart}},
      {"NoData", Frame(1, 2, 3, 4),
       {S::AwaitAddress, S::AwaitBoard, S::AwaitModuleType, S::AwaitCommand, S::AwaitLength,
        S::AwaitCrcLow, S::AwaitCrcHigh, S::AwaitStart}},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    FrameReceiver receiver;
    CountingDiscard discard;
    std::array<std::uint8_t, kReceiveBufferSize> out{};
    std::vector<ReceiverState> states;
    for (std::uint8_t byte : c.frame) {
      (void)receiver.Step(byte, out.data(), discard);
      states.push_back(receiver.state());
    }
    EXPECT_EQ(states, c.after_each);
  }
}

// Before each byte, what can complete the frame: the shortest frame's rest until the
// length is in, then exactly the frame's rest; never more than is left.
TEST(LinkFrameReceiverStates, CountsTheBytesThatCanCompleteTheFrame) {
  struct CountCase {
    const char* name;
    Bytes bytes;
    std::vector<std::size_t> before_each;
  };
  // With three data bytes the count falls to 3 before the length, for the length and an empty
  // frame's CRC, then rises to 5, for the data and the CRC. A length of 93 drops the frame and
  // brings the count back to 8.
  const CountCase cases[] = {
      {"ThreeDataBytes", Frame(1, 2, 3, 4, {9, 8, 7}), {8, 7, 6, 5, 4, 3, 5, 4, 3, 2, 1}},
      {"NoData", Frame(1, 2, 3, 4), {8, 7, 6, 5, 4, 3, 2, 1}},
      {"GarbageFirst", {0x00, 0x42}, {8, 8}},
      {"ALengthBeyondTheBuffer", {kFrameStartByte, 1, 2, 3, 4, 93, 0}, {8, 7, 6, 5, 4, 3, 8}},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    FrameReceiver receiver;
    CountingDiscard discard;
    std::array<std::uint8_t, kReceiveBufferSize> out{};
    std::vector<std::size_t> counts;
    for (std::uint8_t byte : c.bytes) {
      counts.push_back(receiver.BytesToComplete());
      (void)receiver.Step(byte, out.data(), discard);
    }
    EXPECT_EQ(counts, c.before_each);
    EXPECT_EQ(receiver.BytesToComplete(), 8u);
  }
}

TEST(LinkFrameReceiverReset, AbandonsAFrameInProgress) {
  FrameReceiver receiver;
  CountingDiscard discard;
  std::array<std::uint8_t, kReceiveBufferSize> out{};
  // Five bytes, start through command, leave the receiver waiting for the length. Without Reset it
  // would take kSecond's 155 as a length, drop the frame and miss kSecond's start.
  for (std::size_t i = 0; i < 5; ++i) (void)receiver.Step(kFirst[i], out.data(), discard);
  receiver.Reset();
  EXPECT_EQ(receiver.state(), ReceiverState::AwaitStart);
  bool completed = false;
  for (std::uint8_t byte : kSecond) completed = receiver.Step(byte, out.data(), discard);
  EXPECT_TRUE(completed);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 7), WithoutCrc(kSecond));
}

}  // namespace
}  // namespace qrv500::link
