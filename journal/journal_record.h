// One record of the journal: one operation on one module, written when it ends.
#pragma once

#include <optional>
#include <string>

#include "journal_lines.h"

namespace qrv500::journal {

// Operation names, as records carry them and `qrv500 journal --operation` takes them.
inline constexpr const char* kProgram = "program";
inline constexpr const char* kRead = "read";
inline constexpr const char* kVerify = "verify";
inline constexpr const char* kAutoZero = "autozero";
inline constexpr const char* kAutoZeroReset = "autozero-reset";
inline constexpr const char* kSame = "same";

// Record keys the readers select on.
inline constexpr const char* kStartKey = "start";
inline constexpr const char* kUserKey = "user";
inline constexpr const char* kLineKey = "line";
inline constexpr const char* kDeviceKey = "device";
inline constexpr const char* kComIndexKey = "com_index";
inline constexpr const char* kChassisKey = "chassis";
inline constexpr const char* kBoardKey = "board";
inline constexpr const char* kModelKey = "model";
inline constexpr const char* kOperationKey = "operation";
inline constexpr const char* kSettingsKey = "settings";
inline constexpr const char* kSettingsHashKey = "settings_sha256";
inline constexpr const char* kStatusKey = "status";
inline constexpr const char* kStatusTextKey = "status_text";

// The process that writes: the same for all its records.
struct Writer {
  std::string program;  // "qrv500", "kelvo500"
  std::string version;
};

struct Operation {
  std::string operation;  // kProgram, ...
  std::string command;  // the user's own word where it says more: "Apply", "Same Gain"
  std::string start;  // UtcNow() when it began
  std::string device;  // the line as the user gave it
  std::optional<int> com_index;
  int chassis = 0;
  int board = 0;
  int model = 0;
  std::string document;  // the document file's path, where one was involved
  // For a program or read: the module's settings in the documents' JSON words.
  std::optional<Json> settings;
  // For a Same command or an automatic zero: what it changed.
  std::optional<Json> changed;
  int status = 0;
  std::string status_text;
  // For a verify: the differing fields.
  std::optional<Json> differences;
};

// "2026-12-19T05:14:03.120Z".
std::string UtcNow();

// The record's body, without its number and chain hash: who, where, what and how it
// ended, the end time now.
Json RecordBody(const Operation& operation, const Writer& writer);

// The form whose hash a record carries: keys sorted, no spaces.
std::string CanonicalText(const Json& value);

}  // namespace qrv500::journal
