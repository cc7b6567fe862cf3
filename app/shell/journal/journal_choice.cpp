/*
 * Stores the journal setting in QSettings and turns it into a journal place and a writer. Loading
 * and saving share the keys and the word table, and MakeJournalWriter goes through ChosenPlace, so
 * both see a mode the same way.
 */
#include "shell/journal/journal_choice.h"

#include "kelvo_version.h"

namespace kelvo {
namespace {

const QString kModeKey = QStringLiteral("Journal/Mode");
const QString kPathKey = QStringLiteral("Journal/Path");
const QString kRequiredKey = QStringLiteral("Journal/Required");

// Indexed by the value of Mode, so the order must follow the enum: kOff is 2 and is stored as
// "off".
constexpr const char* kModeWords[] = {"default", "file", "off"};

}  // namespace

JournalChoice LoadJournalChoice(QSettings& settings) {
  JournalChoice choice;
  const QString mode = settings.value(kModeKey).toString();
  // A missing or unknown word matches nothing and leaves the mode at kDefault.
  for (int i = 0; i < 3; ++i)
    if (mode == QLatin1String(kModeWords[i])) choice.mode = static_cast<JournalChoice::Mode>(i);
  choice.path = settings.value(kPathKey).toString();
  // A file choice without a file is the default.
  if (choice.mode == JournalChoice::Mode::kFile && choice.path.isEmpty()) choice.mode = JournalChoice::Mode::kDefault;
  choice.required = settings.value(kRequiredKey, false).toBool();
  return choice;
}

void SaveJournalChoice(QSettings& settings, const JournalChoice& choice) {
  settings.setValue(kModeKey, QLatin1String(kModeWords[static_cast<int>(choice.mode)]));
  // Saved in every mode, so a file name survives a time with the journal off.
  settings.setValue(kPathKey, choice.path);
  settings.setValue(kRequiredKey, choice.required);
}

qrv500::journal::JournalPlace ChosenPlace(const JournalChoice& choice) {
  constexpr const char* kSource = "the program's options";
  switch (choice.mode) {
    case JournalChoice::Mode::kOff: return {{}, kSource};
    case JournalChoice::Mode::kFile: return {choice.path.toStdString(), kSource};
    case JournalChoice::Mode::kDefault: break;
  }
  // Only the default mode looks at the environment, and it ignores choice.path even when one is
  // set.
  return qrv500::journal::ChooseJournal(std::nullopt, kSource, qrv500::journal::ProcessEnvironment());
}

std::shared_ptr<const qrv500::journal::JournalWriter> MakeJournalWriter(const JournalChoice& choice) {
  return std::make_shared<const qrv500::journal::JournalWriter>(ChosenPlace(choice), choice.required,
                                                                qrv500::journal::Writer{"kelvo500", kelvo::kProjectVersion});
}

}  // namespace kelvo
