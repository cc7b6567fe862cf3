/*
 * Turns one piece of bus traffic into text: an arrow, the bytes in hex and, where needed, a
 * remark. Only a whole frame has its CRC checked.
 */
#include "line/bus_line.h"

#include <cstdio>
#include <span>

#include "frame_crc.h"

namespace qrv500::cli {
namespace {

// The CRC covers all but the last two bytes and travels low byte first: 0x1C5F arrives as 5F 1C. A
// frame shorter than two bytes would make the size wrap.
bool CrcChecks(const Bytes& frame) {
  const std::size_t body = frame.size() - 2;
  const std::uint16_t crc = link::FrameCrc(std::span(frame.data(), body));
  return frame[body] == (crc & 0xFFu) && frame[body + 1] == (crc >> 8);
}

const char* Remark(const BusPiece& piece) {
  switch (piece.kind) {
    case BusPiece::Kind::kFrame:
      return CrcChecks(piece.bytes) ? "" : "  (bad CRC)";
    case BusPiece::Kind::kNoise:
      return "  (not a frame)";
    case BusPiece::Kind::kIncomplete:
      return "  (incomplete)";
  }
  return "";
}

}  // namespace

std::string FormatBusLine(BusDirection direction, const BusPiece& piece) {
  std::string line = direction == BusDirection::kToChassis ? "-->" : "<--";
  for (std::uint8_t byte : piece.bytes) {
    // Holds a space, two digits and the closing null.
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", byte);
    line += hex;
  }
  return line + Remark(piece);
}

}  // namespace qrv500::cli
