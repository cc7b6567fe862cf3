// rack scan, program, verify, read, init: the commands and their options, wired to the
// job plan, the supervisor of the lines' children, the result rows and the manifests written.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "chassis/module_scan.h"
#include "commands/bounded_option.h"
#include "commands/commands.h"
#include "commands/tool_journal.h"
#include "document_io/tool_error.h"
#include "document_io/document_files.h"
#include "document_io/model_list.h"
#include "manifest/module_selection.h"
#include "manifest/rack_manifest.h"
#include "rack/child_entry.h"
#include "rack/job_plan.h"
#include "rack/result_rows.h"
#include "rack/written_manifest.h"
#include "supervisor/child_processes.h"
#include "supervisor/rack_supervisor.h"
#include "rows/rack_table.h"
#include "status_messages.h"

namespace qrv500::cli {
namespace {

namespace fs = std::filesystem;

// One struct serves all the rack commands, each with its own instance. A command registers only
// the fields it uses, and the others keep the defaults given here.
struct RackOptions {
  std::string manifest;
  std::vector<std::string> only;
  std::size_t jobs = 0;  // 0: every line at once
  bool json = false;
  std::string output;
  bool all = false;
  bool force = false;
  std::vector<std::string> lines;
  std::vector<int> addresses{0};
  int parent = 0;
};

constexpr const char* kReadManifestName = "manifest.json";

// For five lines, --jobs 2 gives 2 and no --jobs gives 5. The result may be larger than the number
// of lines.
std::size_t AtOnce(const RackOptions& options, std::size_t lines) {
  return options.jobs == 0 ? lines : options.jobs;
}

// An empty plan is refused as a usage error, which also makes the call of front() below valid.
RackRun Run(const CellJobs& cell_jobs, const RackOptions& options, ToolContext& context) {
  if (cell_jobs.jobs.empty()) throw UsageError("nothing in the manifest for this command (see --only)");
  // The lines record in the journal of the options; a required one is checked before any
  // line starts. Scans are not recorded.
  if (cell_jobs.jobs.front().operation != JobOperation::kScan) {
    const ToolJournal journal(context);
    journal.CheckBeforeModule();
    journal.HandToChildProcesses();
  }
  RunWatch watch;
  watch.step = [&context](const std::string& text) { context.console.Step(text); };
  watch.progress = [&context](const std::string& text) { context.console.Progress(text); };
  return RunJobsInChildren(cell_jobs.jobs, AtOnce(options, cell_jobs.jobs.size()), RunningProgram(), watch);
}

// Prints the rows first and throws afterwards, so the results are seen even when the command
// fails. Because it may throw, a caller with a manifest to write must do that before calling it.
void Report(const std::vector<RackRow>& rows, const RackRun& run, const RackOptions& options,
            ToolContext& context) {
  if (options.json)
    context.console.Result(RackRowsJson(rows));
  else
    for (const std::string& line : RackTableLines(rows)) context.console.Result(line);
  // ok and done are counted apart, as a module can be worked and still fail. With 8 rows of which
  // 2 are not ok, the message is "2 of 8 failed".
  const auto failed = static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const RackRow& row) { return !row.ok; }));
  const auto done = static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const RackRow& row) { return row.done; }));
  // An interruption is told before failed rows are considered, so it keeps its own exit status,
  // for example "interrupted: 3 of 8 done".
  if (run.interrupted)
    throw ToolError(ExitStatus::kInterrupted, "interrupted: " + std::to_string(done) + " of " +
                                                  std::to_string(rows.size()) + " done");
  if (failed > 0)
    throw OperationFailed(std::to_string(failed) + " of " + std::to_string(rows.size()) + " failed");
}

// Every document opens as the module must get it, before any line starts.
void CheckDocuments(const Cell& cell, ToolContext& context) {
  // The loops go by index because BoardPlace needs the three positions to name the entry in an
  // error message.
  for (std::size_t l = 0; l < cell.manifest.lines.size(); ++l)
    for (std::size_t c = 0; c < cell.manifest.lines[l].chassis.size(); ++c)
      for (std::size_t b = 0; b < cell.manifest.lines[l].chassis[c].boards.size(); ++b) {
        const auto& line = cell.manifest.lines[l];
        const auto& chassis = line.chassis[c];
        const auto& board = chassis.boards[b];
        // Boards outside the selection are passed over, so a bad document there does not stop a
        // command that was narrowed with --only.
        if (board.document.empty() || !cell.selection.Has(line.line, chassis.address, board.board)) continue;
        try {
          // The opened document is dropped; only the check matters here. Each child opens the file
          // again from the path in its job.
          OpenDocumentFile(DocumentPath(cell, board), Corrections::kRefuse, CorrectionsTold(context));
        } catch (const ToolError& error) {
          throw ToolError(error.Status(), BoardPlace(l, c, b) + ".document: " + error.what());
        }
      }
}

// Shared by program and verify. The documents are checked between opening the cell and running the
// jobs, so one bad file stops the command before any module is touched.
void RunWithDocuments(JobOperation operation, const RackOptions& options, ToolContext& context) {
  const Cell cell = OpenCell(options.manifest, options.only);
  CheckDocuments(cell, context);
  // Takes the selected boards that have a document, the same ones that CheckDocuments opened.
  const CellJobs jobs = ModuleJobs(
      cell, operation, context, [](const BoardEntry& board) { return !board.document.empty(); },
      [&cell](std::size_t, const ChassisEntry&, const BoardEntry& board) { return DocumentPath(cell, board).string(); });
  const RackRun run = Run(jobs, options, context);
  Report(ModuleRows(jobs, run), run, options, context);
}

void RunProgram(const RackOptions& options, ToolContext& context) {
  RunWithDocuments(JobOperation::kProgram, options, context);
}

void RunVerify(const RackOptions& options, ToolContext& context) {
  RunWithDocuments(JobOperation::kVerify, options, context);
}

void RunScan(const RackOptions& options, ToolContext& context) {
  const Cell cell = OpenCell(options.manifest, options.only);
  const CellJobs jobs = ScanJobs(cell, JobOperation::kScan, context);
  const RackRun run = Run(jobs, options, context);
  Report(ScanRows(cell, jobs, run), run, options, context);
}

void RunRead(const RackOptions& options, ToolContext& context) {
  const Cell cell = OpenCell(options.manifest, options.only);
  // Made absolute here, so the paths put into the jobs do not depend on a process's working
  // directory.
  const fs::path folder = fs::absolute(options.output);
  const fs::path written = folder / kReadManifestName;
  // Tested before the folder is made and the jobs run; otherwise a long read could end with a
  // manifest that may not be written.
  CheckNewFile(written, options.force);
  std::error_code error;
  // An existing folder is no error. The return value is false in that case too, so only the error
  // code tells a failure.
  fs::create_directories(folder, error);
  if (error) throw FileError(folder.string() + ": " + error.message());

  CellJobs jobs;
  // With --all the modules are not known yet, so the job carries a folder and a prefix from which
  // the child builds each name. Otherwise every module gets its full path here.
  if (options.all) {
    jobs = ScanJobs(cell, JobOperation::kReadFound, context);
    for (std::size_t j = 0; j < jobs.jobs.size(); ++j) {
      jobs.jobs[j].folder = folder.string();
      jobs.jobs[j].file_prefix = LinePrefix(jobs.lines[j]);
    }
  } else {
    jobs = ModuleJobs(cell, JobOperation::kRead, context, [](const BoardEntry&) { return true; },
                      [&folder](std::size_t line, const ChassisEntry& chassis, const BoardEntry& board) {
                        return (folder / ReadFileName(line, chassis.address, board.board, board.model)).string();
                      });
  }
  for (ChildJob& job : jobs.jobs) job.force = options.force;
  const RackRun run = Run(jobs, options, context);

  std::vector<RackRow> rows;
  if (options.all) {
    // What the scan found, each module as its read ended.
    for (const RackRow& row : ScanRows(cell, jobs, run)) {
      const JobReport& report = ReportOf(jobs, run, row.line);
      // A row without a chassis or a board has no module result to look up. A finished read gives
      // its own row, a found model without one is told as not done, another failed row is kept as
      // it is, and an ok row without a model is dropped.
      const ModuleDone* done = row.chassis && row.board ? DoneAt(report, *row.chassis, *row.board) : nullptr;
      if (done)
        rows.push_back(DoneRow(row.line, *done));
      else if (row.model)
        rows.push_back({row.line, row.chassis, row.board, row.model, false, NotDone(report, run), {}, false});
      else if (!row.ok)
        rows.push_back(row);
    }
  } else {
    rows = ModuleRows(jobs, run);
  }
  // Comes before Report, which throws if a row failed: a read with some failures still leaves a
  // manifest.
  WriteManifest(ReadManifest(rows, jobs, run, folder), written, documents::LinkAtPath::kReplaceEntry);
  context.console.Progress("manifest of the modules read in " + written.string());
  Report(rows, run, options, context);
}

// Builds a cell in memory from the given lines and addresses, scans it like one from a file, and
// writes down what was found.
void RunInit(const RackOptions& options, ToolContext& context) {
  CheckNewFile(options.output, options.force);
  std::vector<int> addresses;  // a repeated address is one chassis
  // Keeps the first of equal addresses and their order: 0, 2, 0 becomes 0, 2.
  for (int address : options.addresses)
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) addresses.push_back(address);
  // There are no filters, and the chassis added below list no boards, so HighestBoard falls back
  // to kHighestBoardNumber for each of them.
  Cell cell{{}, {}, std::vector<OnlyFilter>{}};
  for (const std::string& line : options.lines) {
    // A line given twice would get two jobs, and so two children working the same device.
    if (std::any_of(cell.manifest.lines.begin(), cell.manifest.lines.end(),
                    [&line](const LineEntry& entry) { return entry.line == line; }))
      throw UsageError("--line " + line + ": given twice");
    LineEntry entry{line, {}};
    for (int address : addresses) entry.chassis.push_back({address, {}});
    cell.manifest.lines.push_back(std::move(entry));
  }
  CellJobs jobs = ScanJobs(cell, JobOperation::kScan, context);
  // Replaces the rack that JobOf derived from the line entry, since the entries here have no
  // boards to simulate.
  for (ChildJob& job : jobs.jobs) job.rack = context.options.rack;
  const RackRun run = Run(jobs, options, context);

  std::vector<RackRow> rows;
  for (RackRow row : ScanRows(cell, jobs, run)) {
    // Nothing was listed beforehand, so a board with a model counts as a success here, whatever
    // the comparison with the empty entry gave.
    if (row.model) {
      row.ok = true;
      row.result = "found";
    }
    rows.push_back(std::move(row));
  }
  const RackManifest found = FoundManifest(jobs, run, rows);
  // The output file is left alone when no line could be scanned. Report still runs, so the rows
  // and the failure are shown.
  if (found.lines.empty()) {
    context.console.Progress("no manifest written: no line could be scanned");
  } else {
    WriteManifest(found, options.output);
    context.console.Progress("manifest of the modules found in " + options.output);
  }
  Report(rows, run, options, context);
}

void RunLine(const RackOptions& options, ToolContext&) { RunChildEntry(options.parent); }

// The tool's options that a rack command uses; the others (a port, a device, a module's
// address, the bus monitor) name nothing that a manifest's lines take, so they are
// refused rather than ignored. init's --rack is the simulated chassis of every line.
constexpr std::array<std::string_view, 6> kRackCommonOptions{"--simulate",      "--sim-option", "--quiet",
                                                             "--journal",       "--no-journal",
                                                             "--journal-required"};

// Looks at the options of the app itself, not at those of the command, and throws for the first
// one that was given but has no use here.
void RefuseUnusedOptions(const CLI::App& app, const CLI::App& command) {
  const bool init = command.get_name() == "init";
  for (const CLI::Option* option : app.get_options()) {
    const std::string name = option->get_name();
    // A count of 0 means that the option was not on the command line.
    if (option->count() == 0 || std::find(kRackCommonOptions.begin(), kRackCommonOptions.end(), name) !=
                                    kRackCommonOptions.end())
      continue;
    // Only init lets --rack pass, because it has no manifest that could describe the simulated
    // chassis.
    if (init && name == "--rack") continue;
    throw UsageError(name + ": rack " + command.get_name() +
                     " takes its lines from its manifest and only --simulate, --sim-option" +
                     (init ? ", --rack" : "") + ", --quiet and the journal's options of the common options");
  }
}

// Without allow_extra_args(false), a vector option would go on taking values, and in "--only LINE
// MANIFEST" it would swallow the manifest. To choose several, repeat the option.
void AddSelectionOptions(CLI::App& command, RackOptions& options) {
  command.add_option("MANIFEST", options.manifest, "the manifest of the cell")->required();
  command.add_option("--only", options.only, "work only on this line, chassis or board (repeatable)")
      ->option_text("LINE[:CHASSIS[:BOARD]]")
      ->allow_extra_args(false);
}

void AddRunOptions(CLI::App& command, RackOptions& options) {
  // The lower bound of 1 leaves 0 to mean that --jobs was not given, which AtOnce relies on.
  Bounded(command.add_option("--jobs", options.jobs, "how many lines run at once (default: all)"), 1,
          static_cast<int>(kMaxManifestLines));
  command.add_flag("--json", options.json,
                   "print one object per row: line, chassis, board, model, ok, result, details");
  // Lets the tool's common options stand after the command's name. They are still counted on the
  // app, where RefuseUnusedOptions looks for them.
  command.fallthrough();
}

}  // namespace

// Registers the commands with the parser and returns them bound to their functions; nothing is run
// here.
std::vector<Command> AddRackCommands(CLI::App& app, ToolContext& context) {
  auto* rack = app.add_subcommand("rack", "work a whole test cell from its manifest, the lines side by side");
  rack->require_subcommand(1);
  rack->fallthrough();

  // Held by a shared pointer, as are the options of the other commands: CLI11 keeps references to
  // the fields and fills them when it parses, after this function has returned.
  auto scanned = std::make_shared<RackOptions>();
  auto* scan = rack->add_subcommand("scan", "what each line's chassis hold, beside what the manifest lists");
  AddSelectionOptions(*scan, *scanned);
  AddRunOptions(*scan, *scanned);

  auto programmed = std::make_shared<RackOptions>();
  auto* program = rack->add_subcommand("program", "send every listed document to its module");
  AddSelectionOptions(*program, *programmed);
  AddRunOptions(*program, *programmed);

  auto verified = std::make_shared<RackOptions>();
  auto* verify = rack->add_subcommand("verify", "list every field in which a module differs from its document");
  AddSelectionOptions(*verify, *verified);
  AddRunOptions(*verify, *verified);

  auto read_options = std::make_shared<RackOptions>();
  auto* read = rack->add_subcommand(
      "read", "read every listed module into a document file, with a manifest of them that rack program restores");
  AddSelectionOptions(*read, *read_options);
  AddRunOptions(*read, *read_options);
  read->add_option("-o,--output", read_options->output, "the folder of the documents and their manifest")->required();
  read->add_flag("--all", read_options->all, "every module found on the listed chassis, listed or not");
  read->add_flag("--force", read_options->force, "replace existing files");

  auto initial = std::make_shared<RackOptions>();
  auto* init = rack->add_subcommand("init", "write a manifest of the modules found on the given lines");
  init->add_option("--line", initial->lines, "a line to scan (repeatable)")
      ->option_text("DEVICE")
      ->required()
      ->allow_extra_args(false);
  // Each value must be from 0 to kMaxAddressByte; repeated ones are accepted here and merged in
  // RunInit.
  Bounded(init->add_option("--address", initial->addresses, "a chassis address to scan (repeatable; default 0)")
              ->allow_extra_args(false),
          0, kMaxAddressByte);
  init->add_option("-o,--output", initial->output, "the manifest to write")->required();
  init->add_flag("--force", initial->force, "replace an existing manifest");
  AddRunOptions(*init, *initial);

  auto line_options = std::make_shared<RackOptions>();
  // Added to the app rather than to rack, as the supervisor starts it and not a user.
  auto* line = app.add_subcommand(kChildCommand, "");
  line->group("");
  line->add_option(kParentOption, line_options->parent)->required();

  std::vector<Command> commands{
      BindCommand(scan, scanned, context, RunScan), BindCommand(program, programmed, context, RunProgram),
      BindCommand(verify, verified, context, RunVerify), BindCommand(read, read_options, context, RunRead),
      BindCommand(init, initial, context, RunInit)};
  // Wraps each command so that unused options are refused before its work begins. The old function
  // is moved into the lambda before run is assigned anew. app is captured by reference and must
  // outlive the commands.
  for (Command& command : commands)
    command.run = [&app, subcommand = command.subcommand, run = std::move(command.run)] {
      RefuseUnusedOptions(app, *subcommand);
      run();
    };
  // Added after the loop, so the child's command runs without the option check.
  commands.push_back(BindCommand(line, line_options, context, RunLine));
  return commands;
}

}  // namespace qrv500::cli
