// Which model answers at each board number of a chassis. Each board is asked for its
// output register, which every filter and strain gage model has and which changes
// nothing, once per model type code: the chassis answers error 33 for an empty slot
// and error 34 for a module of another type.
#pragma once

#include <functional>
#include <vector>

#include "document/module_identity.h"
#include "qrv500_status.h"

namespace qrv500::cli {

inline constexpr int kNoBoardInSlot = QRV500_STATUS_CHASSIS_ERROR(33);

struct BoardFinding {
  int board_number;
  const documents::ModuleIdentity* model;  // nullptr: nothing answered as a module
  int status;                        // 0 with a model, else why not (-87 for an empty slot)
};

// Reads the output register of a module of `model` at (chassis, board): a status code.
using ModuleProbe = std::function<int(const documents::ModuleIdentity& model, int chassis, int board)>;

// The probe through the module drivers.
int ReadOutputRegister(const documents::ModuleIdentity& model, int chassis, int board);

// Brings the line back in step after a missing or improper answer: waits until it is
// quiet and drops whatever came in.
using LineResync = std::function<void()>;

// Boards first_board to last_board in order. A question that gets no proper answer
// (no answer, an improper one, a failing port) is asked once more after resync; when
// that fails too, throws ToolError (operation failed) naming the board and the status.
std::vector<BoardFinding> ScanChassis(int chassis, int first_board, int last_board,
                                      const ModuleProbe& probe, const LineResync& resync);

}  // namespace qrv500::cli
