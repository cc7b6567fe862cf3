// scan: which model answers at each board number of a chassis.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <span>

#include <nlohmann/json.hpp>

#include "chassis/module_scan.h"
#include "commands/bounded_option.h"
#include "commands/commands.h"
#include "document_io/tool_error.h"
#include "document_io/document_json.h"
#include "line/chassis_session.h"
#include "status_messages.h"

namespace qrv500::cli {
namespace {

using documents::BoardFinding;

// last_board counts only when no --board is given; RunScan then asks from 0 up to it.
struct ScanOptions {
  int last_board = documents::kHighestBoardNumber;
  bool json = false;
};

// Pads the first two columns to seven characters, so board 3 takes its digit and six spaces.
// snprintf cuts a row at 511 characters rather than overrun the buffer.
std::string Row(const std::string& board, const std::string& model, const std::string& remark) {
  char line[512];
  std::snprintf(line, sizeof line, "%-7s%-7s%s", board.c_str(), model.c_str(), remark.c_str());
  return line;
}

// A dash marks a slot known to be empty, and a question mark a board that answered without a known
// model, with the reason beside it.
std::string FindingRow(const BoardFinding& finding) {
  const std::string board = std::to_string(finding.board_number);
  if (finding.model)
    return Row(board, std::to_string(finding.model->model_number), std::string(finding.model->caption));
  if (finding.status == documents::kNoBoardInSlot) return Row(board, "-", "empty");
  return Row(board, "?", documents::StatusText(finding.status));
}

// A module that answered was read, so its text is the read's rather than position 0's.
std::string FindingStatusText(const BoardFinding& finding) {
  if (finding.status == qrv500::kStatusOk) return std::string(documents::kModuleReadSuccessfully);
  return documents::StatusText(finding.status);
}

// Every key is present for every board; without a model, model and model_name are null, so readers
// need not test for missing keys.
Json FindingJson(const BoardFinding& finding) {
  Json json;
  json["chassis"] = finding.chassis_address;
  json["board"] = finding.board_number;
  json["model"] = finding.model ? Json(finding.model->model_number) : Json(nullptr);
  json["model_name"] = finding.model ? Json(std::string(finding.model->caption)) : Json(nullptr);
  json["status"] = finding.status;
  json["status_text"] = FindingStatusText(finding);
  return json;
}

Json FindingsJson(std::span<const BoardFinding> findings) {
  // An explicit array, because a default Json would print as null rather than [] when there are no
  // findings.
  Json all = Json::array();
  for (const auto& finding : findings) all.push_back(FindingJson(finding));
  return all;
}

void PrintFindings(std::span<const BoardFinding> findings, bool as_json, Console& console) {
  if (as_json) {
    console.Result(FindingsJson(findings).dump(kJsonIndent));
    return;
  }
  console.Result(Row("Board", "Model", "Module"));
  for (const auto& finding : findings) console.Result(FindingRow(finding));
}

// The boards found before the failing one stay on screen; with --json they come in the
// object that names the failure.
[[noreturn]] void ReportFailure(const documents::ChassisScan& scan, const ChassisSession& session,
                                bool as_json, Console& console) {
  const std::string text =
      "board " + std::to_string(scan.failed_board) + ": " + session.FailureText(scan.failure);
  // Drops the last finding, which belongs to the failing board: with three findings the first two
  // are reported. The list must hold at least that one, since size() - 1 would wrap around on an
  // empty list.
  const auto found = std::span(scan.findings).first(scan.findings.size() - 1);
  // With --json the report is printed even when no board was found, with an empty boards list; the
  // table is left out in that case.
  if (as_json) {
    Json report = Json::object();
    report["error"] = text;
    report["boards"] = FindingsJson(found);
    console.Result(report.dump(kJsonIndent));
  } else if (!found.empty()) {
    PrintFindings(found, false, console);
  }
  throw OperationFailed(text);
}

// A --board value sets both ends of the range, so --board 5 asks only board 5 whatever
// --last-board says. Without it the range starts at 0, and the chassis likewise defaults to 0.
void RunScan(const ScanOptions& options, ToolContext& context) {
  const int chassis = context.options.chassis.value_or(0);
  const int first = context.options.board.value_or(0);
  const int last = context.options.board.value_or(options.last_board);
  ChassisSession session(context.options, context.console);
  Console& console = context.console;
  console.Progress("scanning chassis " + std::to_string(chassis) + ", boards " +
                   std::to_string(first) + " to " + std::to_string(last));
  // The watch reports each board as it is asked, so a long scan shows where it is.
  documents::ScanWatch watch;
  watch.asking = [&console, last](int, int board) {
    console.Step("asking board " + std::to_string(board) + " of " + std::to_string(last));
  };
  // The session must stay open past the scan, as the scan resynchronizes the line through it and
  // ReportFailure takes its failure text from it.
  const auto scan = documents::ScanChassis(chassis, first, last, documents::ReadOutputRegister,
                                           [&session] { return session.Resynchronize(); }, watch);
  // ReportFailure does not return, so the line below prints only completed scans.
  if (scan.failure != qrv500::kStatusOk) ReportFailure(scan, session, options.json, console);
  PrintFindings(scan.findings, options.json, console);
}

}  // namespace

std::vector<Command> AddScanCommand(CLI::App& app, ToolContext& context) {
  auto options = std::make_shared<ScanOptions>();
  auto* scan = app.add_subcommand(
      "scan", "list the model at each board number of a chassis (--board for one board only)");
  // The bounds are checked on the option itself, so RunScan gets a last board from 0 to
  // kMaxAddressByte and its range is never empty.
  Bounded(scan->add_option("--last-board", options->last_board, "highest board number to ask"), 0,
          kMaxAddressByte);
  scan->add_flag("--json", options->json,
                 "print one object per board: chassis, board, model, model_name, status, status_text");
  return {BindCommand(scan, options, context, RunScan)};
}

}  // namespace qrv500::cli
