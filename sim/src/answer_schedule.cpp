/*
 * Spreads an answer's bytes over time: each byte falls due when its last bit would be through at
 * the baud rate, later pieces are shifted by the gap, and neighbouring bytes due together share
 * one write.
 */
#include "qrv500sim/answer_schedule.h"

#include <algorithm>

namespace qrv500::sim {

namespace {

constexpr long long kBitsPerCharacter = 10;

}  // namespace

// At 9600 baud, 10,000,000,000 / 9600 rounds up to 1,041,667 ns.
Clock::duration CharacterTime(unsigned baud) {
  if (baud == 0) return Clock::duration::zero();
  // Rounded up to the clock's tick, so that a paced line is never faster than the real one.
  const long long nanoseconds = (kBitsPerCharacter * 1'000'000'000LL + baud - 1) / baud;
  return std::chrono::ceil<Clock::duration>(std::chrono::nanoseconds(nanoseconds));
}

AnswerSchedule ScheduleAnswer(const Bytes& bytes, Clock::time_point start, unsigned baud,
                              unsigned parts, Clock::duration gap) {
  const std::size_t pieces = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(bytes.size(), 1));
  const Clock::duration character = CharacterTime(baud);
  AnswerSchedule schedule{{}, start};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Ten bytes in three pieces split 4, 3, 3: bytes 0 to 3 give 0, 4 to 6 give 1, 7 to 9 give 2.
    const auto piece = static_cast<long long>(i * pieces / bytes.size());
    const Clock::time_point when =
        start + character * static_cast<long long>(i + 1) + gap * piece;
    if (schedule.writes.empty() || schedule.writes.back().when != when)
      schedule.writes.push_back({when, {}});
    schedule.writes.back().bytes.push_back(bytes[i]);
    schedule.line_free = when;
  }
  return schedule;
}

}  // namespace qrv500::sim
