// The unsent bytes of a network line, taken by a socket in pieces of any size.
#include "output_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace qrv500::link {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends `added` (when not empty) and then lets the socket take `taken` bytes.
struct Step {
  Bytes added;
  std::size_t taken;
};

TEST(LinkOutputQueue, WaitingBytesStayInOrderWhateverThePieces) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Bytes waiting;
  };
  const Case cases[] = {
      {"NothingTaken", {{{1, 2, 3}, 0}}, {1, 2, 3}},
      {"AllTaken", {{{1, 2, 3}, 3}}, {}},
      {"LessThanHalfTaken", {{{1, 2, 3, 4, 5}, 2}}, {3, 4, 5}},
      {"HalfTaken", {{{1, 2, 3, 4}, 2}}, {3, 4}},
      {"OneByteAtATime", {{{1, 2, 3, 4, 5}, 1}, {{}, 1}, {{}, 1}}, {4, 5}},
      {"AppendedBehindAPartlyTakenFront", {{{1, 2, 3, 4, 5}, 1}, {{6, 7}, 2}, {{8}, 0}},
       {4, 5, 6, 7, 8}},
      {"EmptiedThenRefilled", {{{1, 2}, 2}, {{3, 4}, 1}}, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputQueue queue;
    for (const Step& step : c.steps) {
      queue.Tail().insert(queue.Tail().end(), step.added.begin(), step.added.end());
      queue.Taken(step.taken);
    }
    EXPECT_EQ(Bytes(queue.Waiting().begin(), queue.Waiting().end()), c.waiting);
    EXPECT_EQ(queue.size(), c.waiting.size());
    EXPECT_EQ(queue.empty(), c.waiting.empty());
  }
}

// The bytes already taken are dropped once they are half of what is held, never kept to
// grow with every piece.
TEST(LinkOutputQueue, TakenBytesDoNotPileUp) {
  OutputQueue queue;
  for (int round = 0; round < 1000; ++round) {
    queue.Tail().insert(queue.Tail().end(), {1, 2, 3, 4});
    queue.Taken(3);
    ASSERT_LE(queue.Tail().size(), 2 * queue.size() + 4) << round;
  }
  EXPECT_EQ(queue.size(), 1000u);
}

TEST(LinkOutputQueue, ReleaseDropsEverything) {
  OutputQueue queue;
  queue.Tail().assign(5000, 7);
  queue.Taken(10);
  queue.Release();
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.Tail().capacity(), 0u);
}

}  // namespace
}  // namespace qrv500::link
