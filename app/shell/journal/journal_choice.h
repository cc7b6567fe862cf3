// The window program's journal setting: the journal the environment names (the
// default), a file of the user's, or none; and whether it is required, so that no
// module is touched while it cannot be written.
#pragma once

#include <QSettings>
#include <QString>

#include <memory>

#include "journal_writer.h"

namespace kelvo {

struct JournalChoice {
  enum class Mode { kDefault, kFile, kOff };
  Mode mode = Mode::kDefault;
  QString path;  // for kFile
  bool required = false;
};

JournalChoice LoadJournalChoice(QSettings& settings);
void SaveJournalChoice(QSettings& settings, const JournalChoice& choice);

// Where the journal is when the choice is the default: KELVO500_JOURNAL, else the XDG
// state folder.
qrv500::journal::JournalPlace ChosenPlace(const JournalChoice& choice);

std::shared_ptr<const qrv500::journal::JournalWriter> MakeJournalWriter(const JournalChoice& choice);

}  // namespace kelvo
