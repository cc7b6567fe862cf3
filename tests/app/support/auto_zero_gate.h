// Automatic zero timings for the form tests: polls at once, or each poll held until the
// test lets it go, so that a test sees what the window shows while a channel calibrates.
#pragma once

#include <QSemaphore>

#include "straingage/auto_zero_timing.h"

namespace kelvo::test {

inline qrv500::documents::AutoZeroTiming NoWaitBetweenPolls() {
  qrv500::documents::AutoZeroTiming timing;
  timing.wait_between_polls = [] {};
  return timing;
}

class PollGate {
 public:
  qrv500::documents::AutoZeroTiming Timing() {
    qrv500::documents::AutoZeroTiming timing;
    // Bounded, so that a failed test cannot leave the worker waiting for ever.
    timing.wait_between_polls = [this] { permits_.tryAcquire(1, 30000); };
    return timing;
  }
  void Open() { permits_.release(); }

 private:
  QSemaphore permits_;
};

}  // namespace kelvo::test
