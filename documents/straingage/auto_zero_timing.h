// How AutoZeroChannel spaces its status polls and when it gives up on a module that
// keeps reporting the calibration in progress.
#pragma once

#include <chrono>
#include <functional>

namespace qrv500::documents {

// Sleeps until the whole-second calendar clock has moved on by two: one to two seconds.
void WaitOneToTwoSeconds();

struct AutoZeroTiming {
  using Clock = std::chrono::steady_clock;

  // A module still busy this long after the start command ends the wait with -51.
  Clock::duration limit = std::chrono::seconds(120);
  std::function<Clock::time_point()> now = [] { return Clock::now(); };
  std::function<void()> wait_between_polls = WaitOneToTwoSeconds;
};

}  // namespace qrv500::documents
