// The bytes that a sequence of link calls puts on the line, both ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qrv500::bench {

using Bytes = std::vector<std::uint8_t>;

struct Traffic {
  std::vector<Bytes> requests;  // the request frames, in order
  std::size_t line_bytes = 0;   // requests and answers together
};

// Runs run (link calls on port index 0, which must return 0) against an unpaced
// simulator of rack and records its traffic; no requests when run failed.
Traffic RecordTraffic(const std::string& rack, const std::function<int()>& run);

}  // namespace qrv500::bench
