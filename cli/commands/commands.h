// The tool's commands. Each adds its subcommand to the tool's parser and returns what
// to run when the user chose it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/common_options.h"
#include "commands/console.h"

namespace CLI {
class App;
}

namespace qrv500::cli {

struct ToolContext {
  CommonOptions options;
  Console& console;
};

// What opening a document file reports (the values it replaced) goes out as failures.
inline std::function<void(const std::string&)> CorrectionsTold(ToolContext& context) {
  return [&console = context.console](const std::string& line) { console.Failure(line); };
}

struct Command {
  CLI::App* subcommand;
  std::function<void()> run;
  // What to add to the message about an argument that nothing took; empty for nothing.
  std::function<std::string()> extras_hint = [] { return std::string(); };
};

// The command that runs run(options, context) once the parser has filled options.
template <class Options>
Command BindCommand(CLI::App* subcommand, std::shared_ptr<Options> options, ToolContext& context,
                    void (*run)(const Options&, ToolContext&)) {
  return {subcommand, [options, &context, run] { run(*options, context); }};
}

// new, show, export, import: documents and their files, no chassis.
std::vector<Command> AddDocumentCommands(CLI::App& app, ToolContext& context);
// program, read, verify.
std::vector<Command> AddModuleCommands(CLI::App& app, ToolContext& context);
// autozero, autozero-reset.
std::vector<Command> AddAutoZeroCommands(CLI::App& app, ToolContext& context);
// scan.
std::vector<Command> AddScanCommand(CLI::App& app, ToolContext& context);
// journal, journal verify, journal settings.
std::vector<Command> AddJournalCommands(CLI::App& app, ToolContext& context);
// rack scan, program, verify, read, init, and the hidden command that works one line.
std::vector<Command> AddRackCommands(CLI::App& app, ToolContext& context);

}  // namespace qrv500::cli
