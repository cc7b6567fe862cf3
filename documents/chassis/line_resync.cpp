#include "chassis/line_resync.h"

#include <cerrno>

#include "qrv500wcom.h"

namespace qrv500::documents {
namespace {

constexpr int kAnswerBufferSize = 100;

std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }

}  // namespace

QuietClock& QuietWaitClock() {
  static QuietClock clock = &SteadyNow;
  return clock;
}

void WaitForQuietLine(const LinePoll& poll) {
  auto quiet_until = QuietWaitClock()() + kQuietTime;
  while (QuietWaitClock()() < quiet_until) {
    const int got = poll();  // waits a little for a byte itself
    if (got < 0) return;
    if (got == 1) quiet_until = QuietWaitClock()() + kQuietTime;
  }
}

int ResynchronizeLink(int port) {
  unsigned char answer[kAnswerBufferSize];
  // A failing line is left to the open to report.
  WaitForQuietLine([&answer] { return GetQRV500Communication(answer); });
  TerminateQRV500Communication();
  errno = 0;  // what is left in it then is the open's own reason
  return InitializeQRV500Communication(port);
}

}  // namespace qrv500::documents
