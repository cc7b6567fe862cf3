// program, read, verify.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "document/archive.h"
#include "document_io/document_json.h"
#include "line/chassis_session.h"
#include "line/verification_again.h"
#include "commands/commands.h"
#include "document_io/document_files.h"
#include "document_types.h"
#include "document_io/model_list.h"
#include "document/module_verification.h"
#include "status_messages.h"
#include "commands/tool_journal.h"
#include "document_io/tool_error.h"
#include "document_operation.h"
#include "journal_record.h"

namespace qrv500::cli {
namespace {

// Shared by the three commands, each using a part: program takes only the file, read the model,
// the force flag and the file as its output, and verify the file and the JSON flag.
struct ModuleOptions {
  std::string file;
  int model = 0;
  bool force = false;
  bool json = false;
};

std::string Where(const documents::Document& document) {
  return std::to_string(document.Identity().model_number) + " at chassis " +
         std::to_string(document.ChassisAddress()) + ", board " +
         std::to_string(document.BoardNumber());
}

// While the session still holds the line, so that a line that has gone is told.
void Check(int status, const ChassisSession& session) {
  // Throws on any failure, so callers must write their journal record first.
  if (status != qrv500::kStatusOk) throw OperationFailed(session.FailureText(status));
}

// Reads the module the document addresses into the document, and records the read.
void ReadInto(documents::Document& document, ToolContext& context, const std::string& document_path) {
  // The journal is checked before the session is opened, so a refusal there comes before the
  // module is touched. The document supplies the address and receives what was read; document_path
  // goes only into the journal record and is empty for standard output.
  const ToolJournal journal(context);
  journal.CheckBeforeModule();
  ChassisSession session(context.options, context.console);
  context.console.Progress("reading the " + Where(document));
  journal::Operation read = journal.Begin(journal::kRead, document, session);
  read.document = document_path;
  const int status = session.Run([&document] { return document.ReadModule(); });
  // Only a successful read records settings; after a failure the document does not stand for what
  // the module holds.
  if (status == qrv500::kStatusOk) read.settings = DocumentToJson(document);
  journal.Record(read, status, status == qrv500::kStatusOk ? std::string(documents::kModuleReadSuccessfully)
                                                              : documents::StatusText(status));
  // Last, because it throws: a failed read is in the journal by the time the user is told.
  Check(status, session);
}

// The file is opened and the address options applied before anything else, so the progress line,
// the journal record and the module call all use the same address.
void RunProgram(const ModuleOptions& options, ToolContext& context) {
  auto document = OpenDocumentFile(options.file, Corrections::kRefuse, CorrectionsTold(context));
  ApplyAddressOptions(*document, context.options);
  const ToolJournal journal(context);
  journal.CheckBeforeModule();
  ChassisSession session(context.options, context.console);
  context.console.Progress("programming the " + Where(*document));
  journal::Operation program = journal.Begin(journal::kProgram, *document, session);
  // Every register is written whole, so a program repeated from its start lands the same.
  const int status = session.Run([&document] { return document->ProgramModule(); });
  // Unlike a read, this records the settings whatever the status, as they are what the command set
  // out to send.
  program.settings = DocumentToJson(*document);
  journal.Record(program, status, documents::StatusText(status));
  Check(status, session);
  context.console.Result(documents::StatusText(qrv500::kStatusOk));
}

// Both checks on the output path run before the module is read, so a path that is refused costs no
// time on the line. Standard output has no path to check and skips them.
void RunRead(const ModuleOptions& options, ToolContext& context) {
  const bool to_stdout = IsStandardStream(options.file);
  const auto& identity = *DocumentTypeOfModel(options.model).identity;
  if (!to_stdout) {
    CheckDocumentPath(identity, options.file, options.force);
    CheckNewFile(options.file, options.force);
  }
  auto document = documents::NewDocument(options.model);
  ApplyAddressOptions(*document, context.options);
  // With an error code, absolute() returns an empty path on failure instead of throwing, so a path
  // that cannot be resolved does not stop the read.
  std::error_code ignored;
  ReadInto(*document, context,
           to_stdout ? std::string() : std::filesystem::absolute(options.file, ignored).string());
  if (!to_stdout) {
    SaveDocumentFile(*document, options.file);
    context.console.Result(documents::kModuleReadSuccessfully);
    return;
  }
  // Standard output gets the document's stored bytes as Data, and the closing message goes to
  // Progress rather than Result, which keeps it apart from the document.
  auto record = documents::Archive::ForStoring();
  document->Serialize(record);
  context.console.Data({reinterpret_cast<const char*>(record.Stored().data()), record.Stored().size()});
  context.console.Progress(documents::kModuleReadSuccessfully);
}

void RunVerify(const ModuleOptions& options, ToolContext& context) {
  // The journal's word and the line come once the file is taken, as for the other commands.
  std::optional<ToolJournal> journal;
  // The journal and session are filled inside the callback but live out here, because the repeated
  // verification, the failure text and the journal record need them after VerifyModule returns.
  std::optional<ChassisSession> session;
  journal::Operation verify;
  auto verification = documents::VerifyModule(
      {&DocumentTypeOfPath(options.file), options.file, context.options.chassis, context.options.board,
       [&](const documents::Document& file) {
         // The same order as in ReadInto: journal check, session, progress line, then the start of
         // the record.
         journal.emplace(context);
         journal->CheckBeforeModule();
         session.emplace(context.options, context.console);
         context.console.Progress("reading the " + Where(file));
         verify = journal->Begin(journal::kVerify, file, *session);
         return qrv500::kStatusOk;
       }});
  // This must precede the uses of journal and session below: when the file was not taken, the
  // callback has not run and both are still empty.
  CheckOpened(options.file, verification.opened, Corrections::kRefuse, CorrectionsTold(context));
  if (session) VerifyAgainIfGone(verification, *session);
  // Taken only after VerifyAgainIfGone, which is given the verification and may repeat it.
  const int status = verification.status;
  // A verification that could not finish is recorded without settings or differences, then
  // reported with the session's text while the session still exists.
  if (status != qrv500::kStatusOk) {
    journal->Record(verify, status, documents::StatusText(status));
    throw OperationFailed(session->FailureText(status));
  }
  const auto& differences = verification.differences;
  const std::string summary = documents::ComparisonSummary(differences.size(), options.file);
  // What the module held, and where it differed from the file.
  verify.settings = DocumentToJson(*verification.module);
  // The same JSON goes into the journal and to --json, so the two cannot disagree.
  const Json differing = journal::DifferencesJson(differences);
  verify.differences = differing;
  journal->Record(verify, status, summary);
  // The list is printed even when empty, so a reader gets valid JSON either way. The summary goes
  // to Progress or into the exception, never among the results.
  if (options.json) {
    context.console.Result(differing.dump(kJsonIndent));
    if (!differences.empty()) throw OperationFailed(summary);
    context.console.Progress(summary);
    return;
  }
  for (const auto& difference : differences)
    context.console.Result(documents::DifferenceLine(difference));
  // A module that differs makes the command fail, after every difference has been printed, so
  // scripts can rely on the exit status alone.
  if (!differences.empty()) throw OperationFailed(summary);
  context.console.Result(summary);
}

}  // namespace

std::vector<Command> AddModuleCommands(CLI::App& app, ToolContext& context) {
  // Each command gets its own options object, shared with its binding because parsing and running
  // happen after this function returns.
  auto programmed = std::make_shared<ModuleOptions>();
  auto* program = app.add_subcommand("program", "send a document to the module it addresses");
  program->add_option("FILE", programmed->file, "document file")->required();

  auto read_options = std::make_shared<ModuleOptions>();
  auto* read = app.add_subcommand("read", "read a module into a new document file");
  read->add_option("MODEL", read_options->model, "model number: " + ModelList())->required();
  read->add_option("-o,--output", read_options->file, "the document file to write (- for standard output)")->required();
  read->add_flag("--force", read_options->force, kForceNewFile);

  auto verified = std::make_shared<ModuleOptions>();
  auto* verify = app.add_subcommand("verify", "list every field in which the module differs from a document");
  verify->add_option("FILE", verified->file, "document file")->required();
  verify->add_flag("--json", verified->json,
                   "print the differing fields as a JSON list of {field, file, module}, empty when it matches");

  return {BindCommand(program, programmed, context, RunProgram),
          BindCommand(read, read_options, context, RunRead),
          BindCommand(verify, verified, context, RunVerify)};
}

}  // namespace qrv500::cli
