// Bringing the line to the chassis back in step after a missing or improper answer: a
// late answer still on its way would otherwise be taken for the next question's.
#pragma once

#include <chrono>
#include <functional>

namespace qrv500::documents {

// As long as one transaction waits for its answer, at most.
inline constexpr std::chrono::milliseconds kQuietTime{2000};

// The clock that times the quiet wait: steady_clock unless a test puts its own here.
using QuietClock = std::chrono::steady_clock::time_point (*)();
QuietClock& QuietWaitClock();

// One poll of the line, with GetQRV500Communication's answers: 1 when a frame has come
// in, 0 when none has, negative when the line has failed.
using LinePoll = std::function<int()>;

// Polls until no frame has come in for kQuietTime, counted again from each frame that
// does, dropping them all; stops at once when the line fails.
void WaitForQuietLine(const LinePoll& poll);

// Waits until the open port is quiet, then opens port again, which starts with an
// empty input and a receiver waiting for a frame. Returns the open's status, with the
// system's reason for a failure in errno.
int ResynchronizeLink(int port);

}  // namespace qrv500::documents
