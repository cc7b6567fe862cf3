/*
 * Connects the tool's operations to the journal writer. The constructor settles the journal's
 * place from the options; after that an operation goes through CheckBeforeModule, Begin and Record
 * in that order, and the caller holds the open record between the last two.
 */
#include "commands/tool_journal.h"

#include <stdlib.h>

#include "document_io/tool_error.h"
#include "document_operation.h"
#include "kelvo_version.h"

namespace qrv500::cli {

journal::JournalPlace ToolJournalPlace(const CommonOptions& options) {
  // Tested first, so --no-journal wins over --journal and the environment.
  if (options.no_journal) return {{}, "--no-journal"};
  return journal::ChooseJournal(options.journal, "--journal", journal::ProcessEnvironment());
}

ToolJournal::ToolJournal(ToolContext& context)
    : console_(context.console),
      writer_(ToolJournalPlace(context.options), context.options.journal_required,
              {"qrv500", kelvo::kProjectVersion}) {
  if (writer_.off() && !writer_.required())
    console_.Progress("the journal is off (" + writer_.place().source + "): this operation is not recorded");
}

void ToolJournal::CheckBeforeModule() const {
  if (const std::string refusal = writer_.Refusal(); !refusal.empty()) throw OperationFailed(refusal);
}

journal::Operation ToolJournal::Begin(const char* operation, const documents::Document& document,
                                      const ChassisSession& session) const {
  journal::Operation begun = journal::OperationOn(operation, document);
  // The start time is the time of this call, so Begin has to come before the operation's work.
  begun.start = journal::UtcNow();
  begun.device = session.Device();
  begun.com_index = session.Port();
  return begun;
}

void ToolJournal::Record(journal::Operation& operation, int status, const std::string& text) const {
  operation.status = status;
  operation.status_text = text;
  if (const std::string failure = writer_.Record(operation); !failure.empty()) console_.Failure(failure);
}

// Call this before starting the children, which copy the environment as they start; the final 1
// replaces an inherited value.
void ToolJournal::HandToChildProcesses() const {
  ::setenv(journal::kJournalVariable, writer_.place().path.c_str(), 1);
}

}  // namespace qrv500::cli
