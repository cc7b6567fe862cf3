/*
 * Turns journal failures into messages for the user. Refusal belongs before the module is touched,
 * Record after the operation has ended. Neither throws the fault away: it stands in brackets
 * within the message.
 */
#include "journal_writer.h"

#include <utility>

namespace qrv500::journal {

JournalWriter::JournalWriter(JournalPlace place, bool required, Writer writer, JournalLimits limits)
    : place_(std::move(place)), required_(required), writer_(std::move(writer)), limits_(limits) {}

std::string JournalWriter::Refusal() const {
  // An optional journal is not checked beforehand, so its faults first show in Record.
  if (!required_) return {};
  if (off()) return "the journal is required but turned off: nothing was sent to the module";
  const std::string fault = CheckJournalWritable(place_.path, limits_);
  if (fault.empty()) return {};
  return "the journal is required and cannot be written (" + fault + "): nothing was sent to the module";
}

std::string JournalWriter::Record(const Operation& operation) const {
  if (off()) return {};
  const AppendResult result = AppendRecord(place_.path, RecordBody(operation, writer_), limits_);
  if (result.ok()) return {};
  return "the journal could not be written (" + result.error + "): this operation is not recorded";
}

}  // namespace qrv500::journal
