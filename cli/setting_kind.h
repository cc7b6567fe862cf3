// What a document field's value means: its words, its allowed range, whether it is a
// whole number. One description per kind serves every field of that kind.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qrv500::documents {
class Document;
}

namespace qrv500::cli {

enum class SettingKind {
  kAddress,
  kGain,
  kFilterType,
  kClockSource,
  kCutoff,
  kCoupling,
  kReference,
  kPacerClock,
  kOutputMode,
  kChannelNumber,  // output connector channel, BITE channel
  kBiteSelector,
  kSwitch,  // BITE enable, excitation enable, bypass, automatic zero choice
  kExcitation,
  kCalibration,
};

struct Limits {
  double min;
  double max;
};

// The allowed range of a kind on one document; the cut-off asks the document's family.
Limits LimitsOf(SettingKind kind, const documents::Document& document, int channel);

bool IsWholeNumber(SettingKind kind);
// Whether the forms show the kind as list entries or buttons rather than as a number.
bool HasWords(SettingKind kind);

// The form's word for value ("Elliptic", "Clock 3", "531 Parallel"); the number itself
// for kinds without words; "12 (no such entry)" for a value outside the words.
std::string WordOf(SettingKind kind, const documents::Document& document, int channel, double value);

}  // namespace qrv500::cli
