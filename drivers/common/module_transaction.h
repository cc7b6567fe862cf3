// The module command transaction: one request frame, one answer frame.
// Compiled into each driver library, so each has its own answer buffer.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qrv500::driver {

struct ModuleAddress {
  int chassis_address;
  int board_number;
  int module_type;
};

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusTimeout = -43;
inline constexpr int kStatusImproperResponse = -44;
inline constexpr int kStatusErrorAnswerBase = -54;  // error answer e gives -54 - e
inline constexpr std::uint8_t kErrorAnswerCommand = 150;
inline constexpr std::uint8_t kAnswerBit = 0x80;
inline constexpr double kAnswerTimeoutSeconds = 1.0;

// The last answer frame without its CRC: start byte, address, board, type, command,
// length at offset 5, data from offset 6. A shorter answer leaves an earlier tail.
inline constexpr std::size_t kAnswerBufferSize = 100;
inline constexpr std::size_t kAnswerCommandOffset = 4;
inline constexpr std::size_t kAnswerDataOffset = 6;
extern std::array<std::uint8_t, kAnswerBufferSize> ModuleAnswerBuffer;

// Polls the link until an answer frame is complete. Returns 0, -43 once the whole-second
// clock has moved on by more than one second, -54 - e for an error answer, or the
// link's own negative status.
int WaitForModuleAnswer();

// Sends command with data to the module and waits for its answer. Returns the wait's
// status, -44 when the answer is not command + 128, else 0 with the data in AnswerData().
int ModuleCommand(const ModuleAddress& module, std::uint8_t command,
                  std::span<const std::uint8_t> data = {});

// Data byte i of the last answer is AnswerData()[i].
std::span<const std::uint8_t> AnswerData();

}  // namespace qrv500::driver
