// scan: which model answers at each board number of a chassis.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "commands/bounded_option.h"
#include "line/chassis_session.h"
#include "commands/commands.h"
#include "commands/module_scan.h"
#include "status_messages.h"

namespace qrv500::cli {
namespace {

constexpr int kDefaultLastBoard = 15;

struct ScanOptions {
  int last_board = kDefaultLastBoard;
};

std::string Row(const std::string& board, const std::string& model, const std::string& remark) {
  char line[512];
  std::snprintf(line, sizeof line, "%-7s%-7s%s", board.c_str(), model.c_str(), remark.c_str());
  return line;
}

std::string FindingRow(const BoardFinding& finding) {
  const std::string board = std::to_string(finding.board_number);
  if (finding.model)
    return Row(board, std::to_string(finding.model->model_number), std::string(finding.model->caption));
  if (finding.status == kNoBoardInSlot) return Row(board, "-", "empty");
  return Row(board, "?", documents::StatusText(finding.status));
}

void RunScan(const ScanOptions& options, ToolContext& context) {
  const int chassis = context.options.chassis.value_or(0);
  const int first = context.options.board.value_or(0);
  const int last = context.options.board.value_or(options.last_board);
  ChassisSession session(context.options, context.console);
  context.console.Progress("scanning chassis " + std::to_string(chassis) + ", boards " +
                           std::to_string(first) + " to " + std::to_string(last));
  const auto findings = ScanChassis(chassis, first, last, ReadOutputRegister,
                                    [&session] { session.Resynchronize(); });
  context.console.Result(Row("Board", "Model", "Module"));
  for (const auto& finding : findings) context.console.Result(FindingRow(finding));
}

}  // namespace

std::vector<Command> AddScanCommand(CLI::App& app, ToolContext& context) {
  auto options = std::make_shared<ScanOptions>();
  auto* scan = app.add_subcommand(
      "scan", "list the model at each board number of a chassis (--board for one board only)");
  Bounded(scan->add_option("--last-board", options->last_board, "highest board number to ask"), 0,
          kMaxAddressByte);
  return {BindCommand(scan, options, context, RunScan)};
}

}  // namespace qrv500::cli
