#include "commands/tool.h"

#include <CLI/CLI.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <span>
#include <sstream>

#include "commands/commands.h"
#include "commands/help_formatter.h"
#include "commands/nearest_word.h"
#include "document_io/document_json.h"
#include "document_io/tool_error.h"
#include "kelvo_version.h"

namespace qrv500::cli {
namespace {

constexpr const char* kDescription =
    "Configures the modules of a QRV-500 chassis from module document files: program, "
    "read and verify modules, run automatic zero, and edit documents through JSON.";
// Subcommands show it too, and their own help lists only their own options.
constexpr const char* kFooter =
    "Every command also takes the options of qrv500 --help (--port, --device, --simulate, ...).\n"
    "Exit status: 0 success, 1 the operation failed (its status text on standard error), "
    "2 a usage or file error. Results go to standard output, progress to standard error.";

constexpr const char* kHelpCommand = "help";

int Exit(ExitStatus status) { return static_cast<int>(status); }

std::string WithoutFinalNewline(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// CLI11 writes its help and messages to streams; the console keeps lines whole.
int ReportParseError(const CLI::App& app, const CLI::ParseError& error, Console& console) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = app.exit(error, out, err);
  if (!out.str().empty()) console.Result(WithoutFinalNewline(out.str()));
  if (!err.str().empty()) console.Failure(WithoutFinalNewline(err.str()));
  return code == 0 ? Exit(ExitStatus::kSuccess) : Exit(ExitStatus::kUsageOrFileError);
}

// A word that is no command of app: the command it most likely meant, else the list.
std::string UnknownCommandText(const std::string& word, const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* subcommand : app.get_subcommands({})) names.push_back(subcommand->get_name());
  std::string text = "unknown command '" + word + "'";
  if (const auto nearest = NearestWord(word, names)) {
    text += " (did you mean '" + *nearest + "'?)";
  } else {
    text += "; the commands are";
    for (const std::string& name : names) text += (name == names.front() ? " " : ", ") + name;
  }
  return text + "\nRun with --help for more information.";
}

int ReportUnknownCommand(const std::string& word, const CLI::App& app, Console& console) {
  console.Failure(UnknownCommandText(word, app));
  return Exit(ExitStatus::kUsageOrFileError);
}

// "help [COMMAND...]" as the command line "COMMAND... --help", so that it prints what
// that does ("help rack init" as "rack init --help"); every word must name a command.
// nullopt, after the message, for a word that does not.
std::optional<std::vector<std::string>> AsHelpRequest(std::span<const char* const> arguments, CLI::App& app,
                                                      Console& console) {
  std::vector<std::string> rewritten(arguments.begin(), arguments.end());
  if (arguments.size() < 2 || std::string_view(arguments[1]) != kHelpCommand) return rewritten;
  rewritten.erase(rewritten.begin() + 1);
  const CLI::App* chosen = &app;
  for (auto word = rewritten.begin() + 1; word != rewritten.end(); ++word) {
    if (word->starts_with('-')) continue;  // "help show --json": its options change no help
    const auto subcommands = chosen->get_subcommands({});
    const auto next = std::find_if(subcommands.begin(), subcommands.end(),
                                   [&word](const CLI::App* sub) { return sub->check_name(*word); });
    if (next == subcommands.end()) {
      ReportUnknownCommand(*word, *chosen, console);
      return std::nullopt;
    }
    chosen = *next;
  }
  rewritten.push_back("--help");
  return rewritten;
}

// The parser's own message for an argument that nothing took, with the chosen
// command's hint; before any command, the first such argument is a mistyped command.
int ReportExtras(const CLI::ExtrasError& error, const CLI::App& app, const std::vector<Command>& commands,
                 std::span<const char* const> arguments, Console& console) {
  const std::vector<std::string> extras = app.remaining();
  const bool any_command = std::any_of(commands.begin(), commands.end(),
                                       [](const Command& command) { return command.subcommand->parsed(); });
  if (!any_command)
    for (const char* argument : arguments)
      if (argument[0] != '-' && std::find(extras.begin(), extras.end(), argument) != extras.end())
        return ReportUnknownCommand(argument, app, console);
  std::string text = error.what();
  for (const Command& command : commands) {
    if (!command.subcommand->parsed()) continue;
    if (const std::string hint = command.extras_hint(); !hint.empty()) text += " (" + hint + ")";
  }
  console.Failure(text + "\nRun with --help for more information.");
  return Exit(ExitStatus::kUsageOrFileError);
}

// The innermost command chosen.
const CLI::App& Innermost(const CLI::App& app) {
  const auto chosen = app.get_subcommands();
  return chosen.empty() ? app : Innermost(*chosen.front());
}

std::string FirstWord(const std::vector<std::string>& arguments) {
  const auto word = std::find_if(arguments.begin(), arguments.end(),
                                 [](const std::string& argument) { return !argument.starts_with('-'); });
  return word == arguments.end() ? std::string() : *word;
}

// A command of commands ("rack") whose own command is a word that names none of them
// ("rack scna"): that command, for the nearest of its commands; else nullptr.
const CLI::App* WithMistypedCommand(CLI::App& app) {
  const CLI::App& chosen = Innermost(app);
  if (&chosen == &app || chosen.get_subcommands({}).empty()) return nullptr;
  return FirstWord(app.remaining(true)).empty() ? nullptr : &chosen;
}

bool JsonAsked(const std::vector<Command>& commands) {
  return std::any_of(commands.begin(), commands.end(), [](const Command& command) {
    const CLI::Option* json = command.subcommand->get_option_no_throw("--json");
    return command.subcommand->parsed() && json && json->count() > 0;
  });
}

// A failure of a command asked for JSON, before it printed any: standard output still
// gets JSON, so that a script's parser reads the failure.
int Failed(ExitStatus status, const std::string& text, bool json_asked, Console& console) {
  console.Failure(text);
  if (json_asked && !console.WroteResults()) {
    // The text names files by their bytes, which need not be UTF-8 as JSON must.
    const Json failure{{"error", text}, {"exit_status", Exit(status)}};
    console.Result(failure.dump(kJsonIndent, ' ', false, Json::error_handler_t::replace));
  }
  return Exit(status);
}

int RunChosenCommand(const std::vector<Command>& commands, Console& console) {
  try {
    for (const Command& command : commands)
      if (command.subcommand->parsed()) command.run();
  } catch (const ToolError& error) {
    return Failed(error.Status(), error.what(), JsonAsked(commands), console);
  } catch (const std::exception& error) {
    return Failed(ExitStatus::kOperationFailed, std::string("qrv500: ") + error.what(), JsonAsked(commands),
                  console);
  }
  return Exit(ExitStatus::kSuccess);
}

int ParseAndRun(int argc, const char* const* argv, Console& console) {
  ToolContext context{{}, console};
  CLI::App app(kDescription, "qrv500");
  app.formatter(std::make_shared<HelpFormatter>());  // before the commands, which copy it
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("qrv500 ") + kelvo::kProjectVersion,
                       "show the program's name and version");
  app.fallthrough();
  AddCommonOptions(app, context.options);

  std::vector<Command> commands;
  for (auto add : {AddDocumentCommands, AddModuleCommands, AddAutoZeroCommands, AddScanCommand,
                    AddRackCommands, AddJournalCommands})
    for (auto& command : add(app, context)) commands.push_back(std::move(command));
  // A command line that starts with it is rewritten first; after global options it
  // shows the tool's own help.
  auto* help = app.add_subcommand(kHelpCommand, "show the help of a command: help [COMMAND], as COMMAND --help");
  commands.push_back({help, [&app, &console] {
                        const auto& formatter = *app.get_formatter();
                        console.Result(WithoutFinalNewline(
                            formatter.make_help(&app, app.get_name(), CLI::AppFormatMode::Normal)));
                      }});

  const auto arguments = AsHelpRequest(std::span(argv, argv + argc), app, console);
  if (!arguments) return Exit(ExitStatus::kUsageOrFileError);
  std::vector<const char*> words;
  for (const std::string& argument : *arguments) words.push_back(argument.c_str());
  try {
    app.parse(static_cast<int>(words.size()), words.data());
  } catch (const CLI::ExtrasError& error) {
    return ReportExtras(error, app, commands, std::span(words).subspan(1), console);
  } catch (const CLI::ParseError& error) {
    if (const CLI::App* chosen = WithMistypedCommand(app))
      return ReportUnknownCommand(FirstWord(app.remaining(true)), *chosen, console);
    return ReportParseError(app, error, console);
  }
  console.SetQuiet(context.options.quiet);
  // Checked here rather than by the parser, so that a mistyped command is named.
  if (app.get_subcommands().empty()) {
    console.Failure("A command is required\nRun with --help for more information.");
    return Exit(ExitStatus::kUsageOrFileError);
  }
  return RunChosenCommand(commands, console);
}

}  // namespace

int RunTool(int argc, const char* const* argv, Console& console) {
  const int status = ParseAndRun(argc, argv, console);
  // Output that never arrived is no success, and a failure's own text stays above it.
  if (const auto failure = console.OutputFailure()) {
    console.Failure("Cannot write to standard output: " + *failure + ".");
    return Exit(ExitStatus::kUsageOrFileError);
  }
  return status;
}

}  // namespace qrv500::cli
