// What an RFC 2217 far end confirmed for its serial line, against what was asked: the
// words that a failed open reports when the two differ.
#pragma once

#include <cstdint>
#include <string>

namespace qrv500::link {

// The five settings in RFC 2217's values: rate in baud, data size in bits, parity code
// (1 none, 2 odd, 3 even, 4 mark, 5 space), stop size code (1 one, 2 two, 3 one and a
// half) and flow control code (1 none, 2 XON/XOFF, 3 hardware).
struct FarLineSettings {
  std::uint32_t baud;
  std::uint32_t data_size;
  std::uint32_t parity;
  std::uint32_t stop_size;
  std::uint32_t control;
  bool operator==(const FarLineSettings&) const = default;
};

// "" when confirmed equals asked; else, naming only the settings that differ: "the far end
// set its line to 300 baud and even parity instead of 9600 baud and no parity".
std::string DescribeFarLineMismatch(const FarLineSettings& asked, const FarLineSettings& confirmed);

}  // namespace qrv500::link
