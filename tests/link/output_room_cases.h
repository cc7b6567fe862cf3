// Writes against an output queue that already holds some bytes, for a port on any line.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "faulty_system.h"
#include "open_port.h"
#include "test_frames.h"

namespace qrv500::test {

struct OutputRoomCase {
  const char* name;
  int waiting;  // bytes the output queue holds already
  std::size_t count;
  int status;
  std::size_t sent;
};

// Each case writes `count` bytes of a numbered block of `block_size` with `waiting` bytes
// queued; what went out, as `receive` gets it from the far end, is exactly the sent part:
// a marker written next comes right behind it.
inline void ExpectWritesFitTheRoom(SystemFaults& faults, OpenPort& port,
                                   std::span<const OutputRoomCase> cases, std::size_t block_size,
                                   const std::function<Bytes(std::size_t)>& receive) {
  Bytes block(block_size);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i + 1);
  for (const OutputRoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    faults.output_waiting = c.waiting;
    EXPECT_EQ(port.ops().WriteBlock(*port, block.data(), c.count), c.status);
    EXPECT_EQ(port->transfer_count, c.sent);
    faults.output_waiting.reset();
    ASSERT_EQ(port.ops().WriteBlock(*port, Bytes{0xEE}.data(), 1), 0);
    Bytes expected(block.begin(), block.begin() + static_cast<long>(c.sent));
    expected.push_back(0xEE);
    EXPECT_EQ(receive(expected.size()), expected);
  }
}

}  // namespace qrv500::test
