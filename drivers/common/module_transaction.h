// The module command transaction: one request frame, one answer frame.
// Compiled into each driver library, so each has its own answer buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>

#include "frame_layout.h"
#include "qrv500_status.h"

namespace qrv500::driver {

struct ModuleAddress {
  int chassis_address;
  int board_number;
  int module_type;
};

inline constexpr int kStatusTimeout = QRV500_STATUS_NO_ANSWER;
inline constexpr int kStatusImproperResponse = QRV500_STATUS_IMPROPER_ANSWER;
inline constexpr int kStatusErrorAnswerBase = QRV500_STATUS_CHASSIS_ERROR_BASE;  // e: -54 - e
inline constexpr double AnswerTimeout = 1.0;  // seconds

// The last answer frame without its CRC: start byte, address, board, type, command,
// length at offset 5, data from offset 6. A shorter answer leaves an earlier tail.
inline constexpr std::size_t kAnswerBufferSize = 100;
inline constexpr std::size_t kAnswerCommandOffset = link::kFrameCommandOffset;
inline constexpr std::size_t kAnswerDataOffset = link::kFrameDataOffset;
extern std::array<std::uint8_t, kAnswerBufferSize> ModuleAnswerBuffer;

// The whole-second calendar clock that times the answer wait: std::time unless a test
// puts a clock of its own here.
using CalendarClock = std::time_t (*)();
CalendarClock& AnswerWaitClock();

// Polls the link, one received byte per poll, until an answer frame is complete.
// Returns 0 (the frame is in ModuleAnswerBuffer), -43 once the whole-second calendar
// clock has moved on by more than AnswerTimeout (more than 1 and at most 2 s),
// -54 - e for an error answer with error number e (0 to 255), or the link's own
// negative status at once (-24 when no port is open). The link sleeps in a poll until
// the answer's bytes can be there (or the calendar second changes), so waiting costs
// almost no processor time and an answer is taken as soon as the line brings it.
int WaitForModuleAnswer();

// Sends command with data (0 to 255 bytes) to the module and waits for its answer.
// The send's own status is not examined. Returns the wait's status, -44 when the
// answer's command byte is not command + 128, else 0 with the data in AnswerData().
int ModuleCommand(const ModuleAddress& module, std::uint8_t command,
                  std::span<const std::uint8_t> data = {});

// Data byte i of the last answer is AnswerData()[i] (94 bytes, stale beyond its length).
std::span<const std::uint8_t> AnswerData();

}  // namespace qrv500::driver
