// The tool's journal: one record for each program, read, verify and automatic zero,
// written before the tool reports the operation done.
#pragma once

#include <string>

#include "commands/commands.h"
#include "document/document.h"
#include "journal_writer.h"
#include "line/chassis_session.h"

namespace qrv500::cli {

class ToolJournal {
 public:
  // Says so on standard error when the journal is off.
  explicit ToolJournal(ToolContext& context);

  // Before the chassis is opened: a required journal that cannot be written ends the
  // run here (OperationFailed), with nothing sent.
  void CheckBeforeModule() const;

  // An operation on the module that document addresses, begun now.
  journal::Operation Begin(const char* operation, const documents::Document& document,
                           const ChassisSession& session) const;

  // Ends operation with status and text and records it; a journal that cannot be
  // written is reported on standard error and the run goes on.
  void Record(journal::Operation& operation, int status, const std::string& text) const;

  // The processes this one starts (a rack's lines) write the same journal: it is named
  // in the environment they inherit, empty when off.
  void HandToChildProcesses() const;

 private:
  Console& console_;
  journal::JournalWriter writer_;
};

// The journal the tool's options choose: --no-journal, --journal, KELVO500_JOURNAL, ...
journal::JournalPlace ToolJournalPlace(const CommonOptions& options);

}  // namespace qrv500::cli
