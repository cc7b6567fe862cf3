// How a port waits for what its reader needs. The frame tells how many bytes can complete
// it, and the line's pace, learned from the answers since the open, tells when they can be
// in: a terminal is slept on until then without looking, what has come is taken with one
// read, and for what is still missing the terminal wakes the reader once that many bytes
// are there (VMIN). A network line's socket is polled for each segment instead, with the
// time that is left. A wait that sees nothing ends where the calendar second changes, the
// only moment at which the answer wait's whole-second clock can time out.
#pragma once

#include <chrono>
#include <cstddef>

namespace qrv500::link {

struct CommPort;

using WaitClock = std::chrono::steady_clock;

// The device's side of the wait.
struct WaitingDevice {
  int (*fill)(CommPort& port);  // one read into the input: 0 with bytes, -8 without, or a failure
  // Wakes the reader at count bytes; false if refused. Null for a device whose every burst
  // must be taken as it comes, and which is never slept on.
  bool (*set_threshold)(CommPort& port, int count);
};

struct InputWait {
  // One character at the line's rate; zero while unknown.
  WaitClock::duration character{};
  // The time a byte takes on this line, as far as the bytes since the open have shown:
  // the least time per byte from a request's writing to any later byte of its answer (the
  // request's bytes counted, as a paced line carries them too), never more than a
  // character at the rate. Zero until an answer has come; tiny for a far end that does not
  // pace its bytes at all (a pty's simulator).
  WaitClock::duration pace{};
  int threshold = 1;  // the count the device wakes the reader at now
  bool threshold_refused = false;
  WaitClock::time_point request_written{};
  std::size_t request_bytes = 0;  // the request, and what was queued ahead of it
  std::size_t since_request = 0;  // bytes taken in since it was written
};

// One character of a start bit, data_bits, a parity bit unless the parity is none, and
// stop_bits, at baud.
WaitClock::duration CharacterTime(long baud, char parity, int data_bits, int stop_bits);

// count request bytes went to the device behind queued bytes that had not left yet.
void RequestWritten(InputWait& wait, std::size_t queued, std::size_t count);

// Fills the port's empty input with what its reader needs (port.awaited bytes), as far as
// they come before the calendar second changes: 0 with bytes in the input, -8 with none,
// or the device's failure.
int WaitForInput(CommPort& port, const WaitingDevice& device);

}  // namespace qrv500::link
