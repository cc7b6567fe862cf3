// The platform part of a port: a terminal device, or a network line's socket.
#pragma once

#include <termios.h>

#include <cstdint>

#include "input_buffer.h"
#include "input_wait.h"
#include "network_session.h"

namespace qrv500::link {

// Line error bits, gathered from the device's error counters.
enum LineError : std::uint32_t {
  kLineErrorFrame = 1u << 0,
  kLineErrorOverrun = 1u << 1,
  kLineErrorParity = 1u << 2,
  kLineErrorBreak = 1u << 3,
  kLineErrorBufferOverrun = 1u << 4,
};

struct LineErrorCounts {
  int frame = 0;
  int overrun = 0;
  int parity = 0;
  int brk = 0;
  int buffer_overrun = 0;
};

struct CommPortDevice {
  std::uint32_t input_queue_size = 0;
  std::uint32_t output_queue_size = 0;
  termios line_settings{};        // applied by SetLineParameters
  std::uint32_t line_errors = 0;  // OR of every LineError seen since the open; only grows
  LineErrorCounts error_counts;   // the counters as last seen
  int fd = -1;                    // the terminal, or the socket of a network line
  long line_rate = 0;             // baud, as SetLineParameters last set it
  // Which counts a terminal answers, learned at the open; one that does not is not asked.
  bool counts_errors = false;     // TIOCGICOUNT (not a pty)
  bool counts_input = true;       // FIONREAD
  bool counts_output = true;      // TIOCOUTQ
  InputBuffer input;  // read from the device, not yet taken: part of the input queue
  InputWait wait;
  NetworkSession network;         // network lines only
};

}  // namespace qrv500::link
