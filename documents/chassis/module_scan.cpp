/*
 * Finds out which model sits at each board by putting the same question to it as one model after
 * another. ScanChassis walks the boards and hands each to ScanBoard, which asks through AskTwice
 * until a status other than the type mismatch settles the board. A status that is no answer leads
 * to a resync before the next question, so that a late reply is not credited to the wrong model.
 */
#include "chassis/module_scan.h"

#include "filter/filter_model.h"
#include "qrv500_status.h"
#include "qrv52xw.h"
#include "qrv53xw.h"
#include "straingage/strain_gage_model.h"

namespace qrv500::documents {
namespace {

// Compares addresses, not contents: model must be the table's own entry, as Models() supplies it.
// A copy of a filter identity would count as a strain gage.
bool IsFilterModel(const ModuleIdentity& model) {
  for (const auto& filter : kFilterModels)
    if (&filter.identity == &model) return true;
  return false;
}

std::vector<const ModuleIdentity*> Models() {
  std::vector<const ModuleIdentity*> models;
  for (const auto& model : kFilterModels) models.push_back(&model.identity);
  for (const auto& model : kStrainGageModels) models.push_back(&model.identity);
  return models;
}

// Success and the chassis's error answers are answers; anything else (-43, -44, a
// port failure) leaves the line out of step.
bool IsAnswer(int status) {
  // Chassis errors lie at or below the base, so an empty slot's -87 is an answer while -43 is not.
  return status == QRV500_STATUS_OK || status <= QRV500_STATUS_CHASSIS_ERROR_BASE;
}

struct Answer {
  int status;
  bool answered;  // false: the line is out of step, status says why
};

Answer AskTwice(const ModuleIdentity& model, int chassis, int board, const ModuleProbe& probe,
                const LineResync& resync) {
  int status = probe(model, chassis, board);
  if (IsAnswer(status)) return {status, true};
  // When the resync fails, its status replaces the probe's and no second question is sent.
  if (const int lost = resync(); lost != QRV500_STATUS_OK) return {lost, false};
  status = probe(model, chassis, board);
  return {status, IsAnswer(status)};
}

Answer ScanBoard(int chassis, int board, const ModuleProbe& probe, const LineResync& resync,
                 BoardFinding& finding) {
  finding = {chassis, board, nullptr, kBoardTypeMismatch};
  for (const ModuleIdentity* model : Models()) {
    const Answer answer = AskTwice(*model, chassis, board, probe, resync);
    // The finding is half filled here; ScanChassis overwrites it with the failing status.
    if (!answer.answered) return answer;
    finding.status = answer.status;
    if (finding.status == QRV500_STATUS_OK) finding.model = model;
    // Only a type mismatch is worth another model: an empty slot ends the loop after its first
    // answer.
    if (finding.status != kBoardTypeMismatch) break;
  }
  return {finding.status, true};
}

}  // namespace

int ReadOutputRegister(const ModuleIdentity& model, int chassis, int board) {
  int mode = 0;
  int channel = 0;
  const auto read = IsFilterModel(model) ? Get52xOutputMUX : Get53xOutputMUX;
  return read(chassis, board, model.module_type, &mode, &channel);
}

ChassisScan ScanChassis(int chassis, int first_board, int last_board, const ModuleProbe& probe,
                        const LineResync& resync, const ScanWatch& watch) {
  ChassisScan scan;
  for (int board = first_board; board <= last_board; ++board) {
    if (watch.cancelled && watch.cancelled()) {
      scan.cancelled = true;
      break;
    }
    if (watch.asking) watch.asking(chassis, board);
    BoardFinding finding{};
    const Answer answer = ScanBoard(chassis, board, probe, resync, finding);
    if (!answer.answered) finding = {chassis, board, nullptr, answer.status};
    scan.findings.push_back(finding);
    if (watch.found) watch.found(finding);
    if (answer.answered) continue;
    // Keeps the first failure; later ones, met when past_failures is set, show only in their
    // findings.
    if (scan.failure == QRV500_STATUS_OK) {
      scan.failure = answer.status;
      scan.failed_board = board;
    }
    if (!watch.past_failures) break;
  }
  return scan;
}

}  // namespace qrv500::documents
