// When the bytes of an answer go out on the line: one byte every ten bit times at the
// line's baud rate (at once when it is 0), in as many separate writes as asked.
#pragma once

#include <chrono>
#include <vector>

#include "qrv500sim/frame.h"
#include "qrv500sim/frame_receiver.h"

namespace qrv500::sim {

struct Transmission {
  Clock::time_point when;
  Bytes bytes;
};

// One 8N1 character (start bit, 8 data bits, stop bit) at `baud`; zero for baud 0.
Clock::duration CharacterTime(unsigned baud);

struct AnswerSchedule {
  std::vector<Transmission> writes;
  Clock::time_point line_free;  // when the last byte has left
};

// Byte i leaves at start + (i + 1) character times, plus one gap for each split
// before it; `parts` (at least 1, at most one per byte) even pieces.
AnswerSchedule ScheduleAnswer(const Bytes& bytes, Clock::time_point start, unsigned baud,
                              unsigned parts, Clock::duration gap);

}  // namespace qrv500::sim
