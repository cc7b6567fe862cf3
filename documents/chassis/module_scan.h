// Which model answers at each board number of a chassis. Each board is asked for its
// output register, which every filter and strain gage model has and which changes
// nothing, once per model type code: the chassis answers error 33 for an empty slot
// and error 34 for a module of another type.
#pragma once

#include <functional>
#include <vector>

#include "document/module_identity.h"
#include "qrv500_status.h"

namespace qrv500::documents {

inline constexpr int kNoBoardInSlot = QRV500_STATUS_CHASSIS_ERROR(33);
inline constexpr int kBoardTypeMismatch = QRV500_STATUS_CHASSIS_ERROR(34);
inline constexpr int kHighestBoardNumber = 15;
// A chassis address and a board number travel as bytes.
inline constexpr int kMaxAddressByte = 255;

struct BoardFinding {
  int chassis_address;
  int board_number;
  const ModuleIdentity* model;  // nullptr: nothing answered as a module
  int status;                   // 0 with a model, else why not (-87 for an empty slot)
};

// Reads the output register of a module of `model` at (chassis, board): a status code.
using ModuleProbe = std::function<int(const ModuleIdentity& model, int chassis, int board)>;

// The probe through the module drivers.
int ReadOutputRegister(const ModuleIdentity& model, int chassis, int board);

// Brings the line back in step after a missing or improper answer; returns 0, or the
// status of a line that could not be brought back.
using LineResync = std::function<int()>;

// What a caller sees of a running scan and how it goes on. The functions may be empty.
struct ScanWatch {
  std::function<void(int chassis, int board)> asking;  // before each board is asked
  std::function<void(const BoardFinding&)> found;      // after, with what it answered
  std::function<bool()> cancelled;                      // checked before each board
  // A board whose question got no proper answer twice: false ends the scan there, true
  // goes on with the next board on the resynchronised line.
  bool past_failures = false;
};

struct ChassisScan {
  std::vector<BoardFinding> findings;  // each board asked, in order
  // 0, or the status of the first board (failed_board) whose question got no proper
  // answer (no answer, an improper one, a failing port) twice, or whose resync failed.
  // Its finding has that status.
  int failure = 0;
  int failed_board = -1;
  bool cancelled = false;  // stopped at the caller's wish before a board
};

// Boards first_board to last_board in order. A question that gets no proper answer is
// asked once more after resync.
ChassisScan ScanChassis(int chassis, int first_board, int last_board, const ModuleProbe& probe,
                        const LineResync& resync, const ScanWatch& watch = {});

}  // namespace qrv500::documents
