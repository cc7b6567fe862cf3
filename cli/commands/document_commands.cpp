// new, show, export, import.
#include <CLI/CLI.hpp>

#include <memory>

#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "document_io/document_files.h"
#include "document_io/document_json.h"
#include "document/settings_sheet.h"
#include "document_types.h"
#include "document_io/model_list.h"
#include "document_io/tool_error.h"

namespace qrv500::cli {
namespace {

// Serves all four commands, each with its own instance, and each fills only the fields it has
// options for: model is set by "new" alone, and "show" leaves output empty.
struct FileOptions {
  std::string input;
  std::string output;
  int model = 0;
  bool force = false;
  bool json = false;
};

void AddForce(CLI::App& sub, FileOptions& options, const char* description) {
  sub.add_flag("--force", options.force, description);
}

constexpr const char* kForceJson = "replace an existing output file";

// Each value the load replaced is told as a failure, and the command goes on.
std::unique_ptr<documents::Document> OpenCorrected(const std::string& path, ToolContext& context) {
  // Shared by show and export, which only read the document and can therefore go on with replaced
  // values; the calibration commands open theirs with kRefuse instead.
  return OpenDocumentFile(path, Corrections::kWarn, CorrectionsTold(context));
}

void RunNew(const FileOptions& options, ToolContext& context) {
  const auto& type = DocumentTypeOfModel(options.model);
  // Both checks come before the document is made, so if either throws, nothing has been written.
  CheckDocumentPath(*type.identity, options.output, options.force);
  CheckNewFile(options.output, options.force);
  auto document = documents::NewDocument(options.model);
  // Here the address options end up in the saved file, as they do on import.
  ApplyAddressOptions(*document, context.options);
  SaveDocumentFile(*document, options.output);
  context.console.Progress("new " + std::to_string(options.model) + " document in " + options.output);
}

void RunShow(const FileOptions& options, ToolContext& context) {
  auto document = OpenCorrected(options.input, context);
  // Changes only the copy in memory: the listing shows the overriding address, while nothing here
  // writes it back to the file.
  ApplyAddressOptions(*document, context.options);
  if (options.json) {
    context.console.Result(DocumentToJson(*document).dump(kJsonIndent));
    return;
  }
  for (const auto& line : documents::SettingsSheetLines(*document)) context.console.Result(line);
}

void RunExport(const FileOptions& options, ToolContext& context) {
  auto document = OpenCorrected(options.input, context);
  ApplyAddressOptions(*document, context.options);
  // Built before the output is looked at, so a document that cannot be converted leaves an
  // existing file untouched.
  const std::string text = DocumentToJson(*document).dump(kJsonIndent);
  // Standard output has nothing to overwrite, so this path skips the check for an existing file.
  if (IsStandardStream(options.output)) {
    context.console.Result(text);
    return;
  }
  CheckNewFile(options.output, options.force);
  // The newline matches the one that Result adds, so a file and redirected standard output hold
  // the same text.
  WriteTextFile(options.output, text + "\n");
}

std::string InputName(const std::string& path) {
  return IsStandardStream(path) ? "standard input" : path;
}

// Reads and converts one JSON document, and makes sure that an error in its content says which
// input it came from.
std::unique_ptr<documents::Document> ParseDocumentJson(const std::string& path) {
  // Stays outside the try block, so that a failure to read is passed on as it is and only errors
  // about the content get the input's name in front.
  const std::string text = ReadTextFile(path);
  try {
    return DocumentFromJson(ParseDocumentText(text));
  } catch (const ToolError& error) {
    // Keeps the status of the caught error; only the text changes.
    throw ToolError(error.Status(), InputName(path) + ": " + error.what());
  }
}

// The reverse of export. The kind of document is known only once the JSON has been parsed, so the
// path check, which needs its identity, follows the reading, where RunNew can do it first.
void RunImport(const FileOptions& options, ToolContext& context) {
  auto document = ParseDocumentJson(options.input);
  CheckDocumentPath(document->Identity(), options.output, options.force);
  // Last check before the save; --force applies to both this one and the path check.
  CheckNewFile(options.output, options.force);
  ApplyAddressOptions(*document, context.options);
  SaveDocumentFile(*document, options.output);
}

}  // namespace

std::vector<Command> AddDocumentCommands(CLI::App& app, ToolContext& context) {
  // Held by a shared pointer because the parser writes into it after this function has returned
  // and the bound command reads it later still. Separate instances keep one subcommand's values
  // out of another's.
  auto made = std::make_shared<FileOptions>();
  auto* make = app.add_subcommand("new", "write a new document of MODEL with its \"New\" values");
  make->add_option("MODEL", made->model, "model number: " + ModelList())->required();
  make->add_option("-o,--output", made->output, "the document file to write")->required();
  AddForce(*make, *made, kForceNewFile);

  auto shown = std::make_shared<FileOptions>();
  auto* show = app.add_subcommand("show", "print every setting of a document in the forms' words");
  show->add_option("FILE", shown->input, "document file")->required();
  show->add_flag("--json", shown->json, "print it as JSON");

  auto exported = std::make_shared<FileOptions>();
  auto* out = app.add_subcommand("export", "write a document as JSON, every field by name");
  out->add_option("FILE", exported->input, "document file")->required();
  out->add_option("-o,--output", exported->output, "the JSON file to write (- for standard output)")->required();
  AddForce(*out, *exported, kForceJson);

  auto imported = std::make_shared<FileOptions>();
  auto* in = app.add_subcommand("import", "write the document that an exported JSON file describes");
  in->add_option("JSON", imported->input, "exported JSON file (- for standard input)")->required();
  in->add_option("-o,--output", imported->output, "the document file to write")->required();
  AddForce(*in, *imported, kForceNewFile);
  // Export writes the field names and import reads them, so both show the same help on them.
  for (CLI::App* json_command : {out, in}) json_command->footer(JsonFieldsHelp());

  return {BindCommand(make, made, context, RunNew), BindCommand(show, shown, context, RunShow),
          BindCommand(out, exported, context, RunExport),
          BindCommand(in, imported, context, RunImport)};
}

}  // namespace qrv500::cli
