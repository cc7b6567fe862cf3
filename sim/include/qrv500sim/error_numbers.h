// Error numbers that the chassis puts in data byte 0 of an error answer (command 150).
#pragma once

#include <cstdint>

namespace qrv500::sim {

enum class ErrorNumber : std::uint8_t {
  kInvalidCommand = 32,      // the module has no such command
  kNoBoard = 33,             // no module at that chassis address and board number
  kBoardTypeMismatch = 34,   // the module there is of another type than the frame names
  kInvalidDataLength = 35,   // the command does not take that many data bytes
};

}  // namespace qrv500::sim
