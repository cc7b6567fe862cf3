/*
 * Spaces status polls by whole calendar seconds.
 */
#include "straingage/auto_zero_timing.h"

#include <thread>

namespace qrv500::documents {

void WaitOneToTwoSeconds() {
  using namespace std::chrono;
  // Called at 10.3 s, this gives 10, and the sleep ends at 12 after 1.7 s.
  const auto started_second = floor<seconds>(system_clock::now());
  std::this_thread::sleep_until(started_second + seconds(2));
}

}  // namespace qrv500::documents
