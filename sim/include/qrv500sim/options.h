// How the simulated chassis paces its line and which faults it injects.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "qrv500sim/rack.h"

namespace qrv500::sim {

inline constexpr unsigned kDefaultBaud = 9600;

// An error answer with error number `error` to every request with command byte `command`
// that reaches a module; the module does not act on it.
struct InjectedError {
  std::uint8_t command;
  std::uint8_t error;
};

// The answer to the request_number-th good request (from 1) to a place goes out late.
struct LateRequest {
  Place place;
  unsigned request_number;
};

// "Every Nth" counts from the first request (or answer) served; 0 turns the fault off.
struct Faults {
  unsigned drop_every = 0;     // the Nth request is lost: not acted on, not answered
  unsigned bad_crc_every = 0;  // the Nth answer carries an inverted CRC high byte
  unsigned noise_bytes = 0;    // bytes of line noise (never 155) before every answer
  unsigned split_parts = 1;    // every answer goes out in this many writes...
  std::chrono::milliseconds split_gap{2};  // ...this far apart
  unsigned late_every = 0;     // the Nth answer goes out only after late_delay more
  std::chrono::milliseconds late_delay{2500};
  std::vector<InjectedError> errors{};
  std::vector<Place> silent_places{};  // every request to these places is lost
  std::vector<LateRequest> late_requests{};  // answered late_delay late, each once
};

struct Options {
  // An 8N1 line at this rate in both directions; 0 = as fast as possible.
  unsigned baud = kDefaultBaud;
  // The chassis's own turnaround between a request's last byte and its answer.
  std::chrono::milliseconds latency{0};
  Faults faults;
};

}  // namespace qrv500::sim
