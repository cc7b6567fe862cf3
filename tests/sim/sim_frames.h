// Frames for the simulator's tests, built with the tests' own bit-at-a-time CRC.
#pragma once

#include "qrv500sim/frame.h"
#include "test_frames.h"

namespace qrv500::test {

inline sim::Frame SimFrame(int address, int board, int type, int command, Bytes data = {}) {
  return sim::Frame{static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(board),
                    static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(command),
                    std::move(data)};
}

// The answer frame that `request` should get: same header, `command`, `data`.
inline sim::Frame Reply(const sim::Frame& request, int command, Bytes data = {}) {
  return SimFrame(request.chassis_address, request.board_number, request.module_type, command,
                  std::move(data));
}

inline Bytes BytesOf(const sim::Frame& frame) {
  return Frame(frame.chassis_address, frame.board_number, frame.module_type, frame.command,
               frame.data);
}

}  // namespace qrv500::test
