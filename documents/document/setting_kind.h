// What a document field's value means: its words, its allowed range, whether it is a
// whole number. One description per kind serves every field of that kind.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qrv500::documents {

class Document;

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
  kOutputChannel,  // output connector channel: the entries of the form's list
  kChannelNumber,  // BITE channel
  kBiteSelector,
  kSwitch,  // BITE enable, excitation enable, bypass, automatic zero choice
  kExcitation,
  kCalibration,
};

struct Limits {
  double min;
  double max;
};

// The range a value of the kind may take on one document's channel, ends included: the
// list's indexes for kinds with words and for the output connector channel (the form's
// list: 0 to 7 on the filter forms, 0 to 3 on the strain gage forms), a byte for the
// address and the pacer clock, the
// cut-offs that reach the module as they stand (which depend on the model and, for
// filter modules, on the channel's filter type and clock source). A document holds no
// value outside them; the forms keep narrower cut-off ranges of their own.
Limits LimitsOf(SettingKind kind, const Document& document, int channel);

// Whether a document may hold value for the kind on that channel: inside LimitsOf and,
// for a clock source, one that the channel can be switched to.
bool KindTakes(SettingKind kind, const Document& document, int channel, double value);

bool IsWholeNumber(SettingKind kind);
// "Hz" for the cut-off, "V" for the excitation voltage; empty for the others.
std::string_view UnitOf(SettingKind kind);
// Whether the forms show the kind as list entries or buttons rather than as a number.
bool HasWords(SettingKind kind);
// The list words of the kind, entry i for index i; empty for kinds shown as numbers and
// for the output mode, whose words carry the model number (words::OutputModeWord).
std::span<const std::string_view> WordsOf(SettingKind kind);

// The form's word for value ("Elliptic", "Clock 3", "531 Parallel", "Butterworth" on a
// fixed-response model); the number itself for kinds without words (the cut-off with
// two decimals); "12 (no such entry)" for a value outside the words.
std::string WordOf(SettingKind kind, const Document& document, int channel, double value);

}  // namespace qrv500::documents
