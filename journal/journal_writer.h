// What a program does with its journal around each operation on a module: refuse to
// start when the journal is required and cannot be written, record the operation when
// it ends, and say plainly what went wrong.
#pragma once

#include <string>

#include "journal_append.h"
#include "journal_place.h"
#include "journal_record.h"

namespace qrv500::journal {

class JournalWriter {
 public:
  JournalWriter(JournalPlace place, bool required, Writer writer, JournalLimits limits = {});

  bool off() const { return place_.off(); }
  bool required() const { return required_; }
  const JournalPlace& place() const { return place_; }

  // Before a module is touched: empty when the operation may go on; else, for a
  // required journal that cannot be written, the message that refuses it.
  std::string Refusal() const;

  // Appends the record; empty on success (or when off), else the message for the user.
  std::string Record(const Operation& operation) const;

 private:
  JournalPlace place_;
  bool required_;
  Writer writer_;
  JournalLimits limits_;
};

}  // namespace qrv500::journal
