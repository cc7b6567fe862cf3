/*
 * Builds the JSON body of one journal record from an operation, the writing program and what the
 * system says of user, host and process. RecordBody takes the end time itself from UtcNow, so it
 * has to be called as soon as the operation ends. Keys stay in the order they are set, and an
 * absent optional value leaves its key out.
 */
#include "journal_record.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "sha256.h"

namespace qrv500::journal {
namespace {

std::string UserName(uid_t uid) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
  return std::to_string(uid);
}

std::string HostName() {
  utsname names{};
  return uname(&names) == 0 ? names.nodename : "";
}

}  // namespace

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Both parts come from the one reading in now and so belong together: 1500 ms after the epoch
  // gives second 1 and 1500 % 1000 = 500, written 00:00:01.500Z.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];  // room for any year the compiler can imagine
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

// Converting to the plain json type sorts the keys at each level: {"b":1,"a":2} becomes
// {"a":2,"b":1}, so the hash does not depend on the order of setting.
std::string CanonicalText(const Json& value) { return nlohmann::json(value).dump(); }

Json RecordBody(const Operation& operation, const Writer& writer) {
  const uid_t uid = getuid();
  Json body;
  body[kStartKey] = operation.start;
  body["end"] = UtcNow();
  body[kUserKey] = UserName(uid);
  body["uid"] = uid;
  body["host"] = HostName();
  body["program"] = writer.program;
  body["version"] = writer.version;
  body["pid"] = getpid();
  // The inner braces make this an object; with a single pair it would be an array of two strings.
  Json line = {{kDeviceKey, operation.device}};
  if (operation.com_index) line[kComIndexKey] = *operation.com_index;
  body[kLineKey] = std::move(line);
  body[kChassisKey] = operation.chassis;
  body[kBoardKey] = operation.board;
  body[kModelKey] = operation.model;
  body[kOperationKey] = operation.operation;
  if (!operation.command.empty()) body["command"] = operation.command;
  if (!operation.document.empty()) body["document"] = operation.document;
  if (operation.settings) {
    body[kSettingsKey] = *operation.settings;
    body[kSettingsHashKey] = Sha256Hex(CanonicalText(*operation.settings));
  }
  if (operation.changed) body["changed"] = *operation.changed;
  body[kStatusKey] = operation.status;
  body[kStatusTextKey] = operation.status_text;
  if (operation.differences) body["differences"] = *operation.differences;
  return body;
}

}  // namespace qrv500::journal
