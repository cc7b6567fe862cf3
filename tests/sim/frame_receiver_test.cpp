/*
 * Checks how a stream of single bytes is cut into frames. Step takes one byte with its arrival
 * time and gives back an event when a frame ends, whether good, with a bad CRC or stalled; Feed
 * runs a byte string through it and collects those events in order. The receiver keeps a partial
 * frame between calls, so a test can spread one over two feeds. Times are computed, never waited
 * for.
 */
#include "qrv500sim/frame_receiver.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "test_frames.h"

namespace qrv500::test {
namespace {

using sim::Clock;
using sim::FrameReceiver;
using Kind = FrameReceiver::Event::Kind;
using namespace std::chrono_literals;

struct Fed {
  std::vector<FrameReceiver::Event> events;
};

// Feeds bytes 1 ms apart from `start`.
Fed Feed(FrameReceiver& receiver, const Bytes& bytes, Clock::time_point start) {
  Fed fed;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (auto event = receiver.Step(bytes[i], start + i * 1ms)) fed.events.push_back(*event);
  return fed;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(SimFrameReceiver, TakesFramesOfEveryLengthIncludingStartBytesInside) {
  const Clock::time_point t0 = Clock::now();
  // No data, a few bytes, and 255, the most that the length byte can state. 155 is the start byte,
  // so the receiver has to count by the length and not restart at a 155 inside a frame.
  for (const Bytes& data : {Bytes{}, Bytes{155, 155, 0}, Bytes(255, 155)}) {
    SCOPED_TRACE(data.size());
    FrameReceiver receiver;
    const Bytes frame = Frame(155, 155, 12, 155, data);
    const Fed fed = Feed(receiver, frame, t0);
    ASSERT_EQ(fed.events.size(), 1u);
    EXPECT_EQ(fed.events[0].kind, Kind::kFrame);
    EXPECT_EQ(fed.events[0].bytes, frame);
  }
}

TEST(SimFrameReceiver, IgnoresGarbageBeforeTheStartByte) {
  FrameReceiver receiver;
  const Bytes frame = Frame(0, 1, 24, 52);
  const Fed fed = Feed(receiver, Concat({{0x00, 0xFF, 0x12}, frame}), Clock::now());
  ASSERT_EQ(fed.events.size(), 1u);
  EXPECT_EQ(fed.events[0].bytes, frame);
}

TEST(SimFrameReceiver, DropsABadCrcAndTakesTheNextFrame) {
  FrameReceiver receiver;
  Bytes bad = Frame(0, 1, 24, 52);
  // One flipped CRC bit leaves the length intact, so the next frame starts right where the bad one
  // ends.
  bad.back() ^= 0x01;
  const Bytes good = Frame(0, 1, 24, 53);
  const Fed fed = Feed(receiver, Concat({bad, good}), Clock::now());
  ASSERT_EQ(fed.events.size(), 2u);
  EXPECT_EQ(fed.events[0].kind, Kind::kBadCrc);
  EXPECT_EQ(fed.events[1].kind, Kind::kFrame);
  EXPECT_EQ(fed.events[1].bytes, good);
}

TEST(SimFrameReceiver, DropsAFrameThatStallsLongerThanTheIdleGap) {
  FrameReceiver receiver;
  const Clock::time_point t0 = Clock::now();
  const Bytes stalled = Frame(0, 1, 24, 36, LittleEndian32(0x00400000));
  const Bytes good = Frame(0, 1, 24, 52);
  Feed(receiver, Bytes(stalled.begin(), stalled.begin() + 5), t0);
  // The fifth byte came at t0 + 4 ms, so this one is 1 ms over the gap. It has to report the
  // stalled frame and also open the new one.
  const Fed fed = Feed(receiver, good, t0 + 4ms + FrameReceiver::kIdleGap + 1ms);
  ASSERT_EQ(fed.events.size(), 2u);
  EXPECT_EQ(fed.events[0].kind, Kind::kStalled);
  EXPECT_EQ(fed.events[0].bytes, Bytes(stalled.begin(), stalled.begin() + 5));
  EXPECT_EQ(fed.events[1].bytes, good);
}

TEST(SimFrameReceiver, KeepsAFrameWhosePausesStayWithinTheIdleGap) {
  FrameReceiver receiver;
  const Bytes frame = Frame(0, 1, 24, 52);
  Clock::time_point t = Clock::now();
  std::optional<FrameReceiver::Event> last;
  // Each pause is exactly the gap, which still counts as within it. The gap runs from byte to
  // byte, not over the whole frame, and the event has to come from the last Step.
  for (std::uint8_t byte : frame) last = receiver.Step(byte, t += FrameReceiver::kIdleGap);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->kind, Kind::kFrame);
}

}  // namespace
}  // namespace qrv500::test
