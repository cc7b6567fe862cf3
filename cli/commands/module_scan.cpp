/*
 * Finds the model at each board by trying the known identities in turn, filters first and then
 * strain gages, until the chassis answers something other than a type mismatch. ScanChassis walks
 * the boards, ScanBoard the models, and AskTwice puts each question through the caller's probe,
 * with one resync and retry. A second improper answer throws, which abandons the whole scan and
 * its findings.
 */
#include "commands/module_scan.h"

#include "filter/filter_model.h"
#include "qrv500_status.h"
#include "qrv52xw.h"
#include "qrv53xw.h"
#include "status_messages.h"
#include "straingage/strain_gage_model.h"
#include "commands/tool_error.h"

namespace qrv500::cli {
namespace {

constexpr int kBoardTypeMismatch = QRV500_STATUS_CHASSIS_ERROR(34);

// Compares addresses, not contents: the identity must be the object inside kFilterModels, and a
// copy of it would be read as a strain gage.
bool IsFilterModel(const documents::ModuleIdentity& model) {
  for (const auto& filter : documents::kFilterModels)
    if (&filter.identity == &model) return true;
  return false;
}

std::vector<const documents::ModuleIdentity*> Models() {
  std::vector<const documents::ModuleIdentity*> models;
  for (const auto& model : documents::kFilterModels) models.push_back(&model.identity);
  for (const auto& model : documents::kStrainGageModels) models.push_back(&model.identity);
  return models;
}

// Success and the chassis's error answers are answers; anything else (-43, -44, a
// port failure) leaves the line out of step.
bool IsAnswer(int status) {
  return status == QRV500_STATUS_OK || status <= QRV500_STATUS_CHASSIS_ERROR_BASE;
}

int AskTwice(const documents::ModuleIdentity& model, int chassis, int board,
             const ModuleProbe& probe, const LineResync& resync) {
  int status = probe(model, chassis, board);
  if (IsAnswer(status)) return status;
  resync();
  status = probe(model, chassis, board);
  if (IsAnswer(status)) return status;
  throw OperationFailed("board " + std::to_string(board) + ": " + documents::StatusText(status));
}

BoardFinding ScanBoard(int chassis, int board, const ModuleProbe& probe,
                       const LineResync& resync) {
  // Starts as a mismatch, so a board that matches no model ends with that status and a null model.
  BoardFinding finding{board, nullptr, kBoardTypeMismatch};
  for (const documents::ModuleIdentity* model : Models()) {
    finding.status = AskTwice(*model, chassis, board, probe, resync);
    if (finding.status == 0) finding.model = model;
    // Only a mismatch justifies trying the next model. Success settles the board, and so does an
    // empty slot, which would answer the same for each type.
    if (finding.status != kBoardTypeMismatch) break;
  }
  return finding;
}

}  // namespace

int ReadOutputRegister(const documents::ModuleIdentity& model, int chassis, int board) {
  int mode = 0;
  int channel = 0;
  const auto read = IsFilterModel(model) ? Get52xOutputMUX : Get53xOutputMUX;
  return read(chassis, board, model.module_type, &mode, &channel);
}

std::vector<BoardFinding> ScanChassis(int chassis, int first_board, int last_board,
                                      const ModuleProbe& probe, const LineResync& resync) {
  std::vector<BoardFinding> findings;
  for (int board = first_board; board <= last_board; ++board)
    findings.push_back(ScanBoard(chassis, board, probe, resync));
  return findings;
}

}  // namespace qrv500::cli
