// One line of the bus monitor: direction, the bytes in hex, and what is wrong with them.
#pragma once

#include <string>

#include "line/frame_splitter.h"

namespace qrv500::cli {

enum class BusDirection { kToChassis, kFromChassis };

// "--> 9B 00 02 0C 3A 00 5F 1C" for a frame sent, "<-- ..." for one received; a frame
// whose CRC does not check, noise and a cut-off frame are marked as such.
std::string FormatBusLine(BusDirection direction, const BusPiece& piece);

}  // namespace qrv500::cli
