/*
 * Finds, reads and parses the window program's settings file. ReadWindowSettings takes the path
 * from WindowSettingsPath, reads a bounded number of bytes and passes them to ParseWindowSettings,
 * which walks the lines, tracks the section and hands each value to PortValue or StringValue.
 * Nothing here reports an error: a missing file or a refused value ends as an unset port or an
 * empty device name, so a caller cannot tell these cases apart.
 */
#include "port/window_settings.h"

#include <stdlib.h>

#include <charconv>

#include "document/file_access.h"

namespace qrv500::documents {
namespace {

// The window program's file holds a few dozen short lines.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The cast matters where char is signed: the bytes of a UTF-8 device name from 0x80 up would be
// negative and count as control characters.
bool HasControlCharacter(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

// A value as the settings file writes a string: plain, or in double quotes with the quote
// and the backslash escaped by a backslash. Anything else (another escape, a typed value
// such as @Variant(...)) is none.
std::optional<std::string> StringValue(std::string_view raw) {
  raw = Trimmed(raw);
  const bool quoted = raw.size() >= 2 && raw.front() == '"' && raw.back() == '"';
  if (quoted) raw = raw.substr(1, raw.size() - 2);
  if (raw.starts_with('@')) return std::nullopt;
  std::string value;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '"' && !quoted) return std::nullopt;
    if (raw[i] != '\\') {
      value += raw[i];
      continue;
    }
    // Also refuses a closing quote that was itself escaped: "abc\" loses its outer quotes and
    // leaves a backslash with nothing after it.
    if (i + 1 >= raw.size() || (raw[i + 1] != '"' && raw[i + 1] != '\\')) return std::nullopt;
    value += raw[++i];
  }
  if (HasControlCharacter(value)) return std::nullopt;
  return value;
}

std::optional<int> PortValue(std::string_view raw) {
  const auto text = StringValue(raw);
  if (!text) return std::nullopt;
  int port = -1;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), port);
  // The whole text must be the number: "2" gives 2, while "2x" stops early, an empty text fails to
  // convert and "4" is past the last index.
  if (error != std::errc{} || end != text->data() + text->size() || port < 0 || port >= kComPortCount)
    return std::nullopt;
  return port;
}

// The COM index of a key "COM1" to "COM4", or -1.
int ComKeyIndex(std::string_view key) {
  for (int index = 0; index < kComPortCount; ++index)
    if (key == ComKey(index)) return index;
  return -1;
}

}  // namespace

std::string ComKey(int index) { return "COM" + std::to_string(index + 1); }

// A variable that is unset, empty or a relative path is passed over, so the result never depends
// on the working directory.
std::filesystem::path WindowSettingsPath() {
  std::filesystem::path base;
  if (const char* config = ::getenv("XDG_CONFIG_HOME"); config && *config == '/')
    base = config;
  else if (const char* home = ::getenv("HOME"); home && *home == '/')
    base = std::filesystem::path(home) / ".config";
  else
    return {};
  return base / kSettingsOrganization / (std::string(kSettingsApplication) + ".conf");
}

WindowSettings ParseWindowSettings(std::string_view text) {
  WindowSettings settings;
  bool in_comm = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // The last line may lack its newline; an empty rest then ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.starts_with('[')) {
      in_comm = line == "[" + std::string(kCommSection) + "]";
      continue;
    }
    const auto equals = line.find('=');
    if (!in_comm || equals == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = line.substr(equals + 1);
    if (key == kCommPortKey) {
      // The last entry wins, even a refused one: Port=1 followed by Port=9 leaves the port unset.
      settings.port = PortValue(value);
    } else if (const int index = ComKeyIndex(key); index >= 0) {
      settings.devices[static_cast<std::size_t>(index)] = StringValue(value).value_or("");
    }
  }
  return settings;
}

WindowSettings ReadWindowSettings() {
  const std::filesystem::path path = WindowSettingsPath();
  if (path.empty()) return {};
  // One byte more than the limit is asked for, so that a file of exactly 65536 bytes is taken and
  // a longer one is recognised and dropped whole, not parsed with its end cut off.
  const auto file = documents::ReadFileStart(path, kMaxSettingsBytes + 1);
  if (!file.error.empty() || file.bytes.size() > kMaxSettingsBytes) return {};
  return ParseWindowSettings({reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()});
}

}  // namespace qrv500::documents
