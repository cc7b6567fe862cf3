// The window program's settings as both programs know them: the file's place and the
// names that place it, the [Comm] section's keys and the COM indexes the window offers.
// The window program writes the file through QSettings with these names; the tool reads
// it here without Qt. Both sides' tests hold this reader against files QSettings writes.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qrv500::documents {

// QSettings' organisation and application: they name the folder and the file.
inline constexpr char kSettingsOrganization[] = "Quillfern Technologies";
inline constexpr char kSettingsApplication[] = "Kelvora QRV-500";
// [Comm] Port: the COM index the window opens; [Comm] COM1 to COM4: each index's device.
inline constexpr char kCommSection[] = "Comm";
inline constexpr char kCommPortKey[] = "Port";
inline constexpr int kComPortCount = 4;

// "COM1" for 0: the key of the index's device in [Comm], and the index's name.
std::string ComKey(int index);

struct WindowSettings {
  std::optional<int> port;                          // [Comm] Port, 0 to 3
  std::array<std::string, kComPortCount> devices;  // [Comm] COM1 to COM4; empty: not mapped
};

// $XDG_CONFIG_HOME (else ~/.config)/<organisation>/<application>.conf; empty when neither
// tells where the configuration lives.
std::filesystem::path WindowSettingsPath();

// The settings in text, the file's INI form. Only the [Comm] keys above are read; a
// value that is not a plain string of the form the window program writes (a number
// out of range, a device name with control characters, an unknown escape) is left
// unset, as if the window program had never written it.
WindowSettings ParseWindowSettings(std::string_view text);

// The file's settings; none when it is missing, unreadable or larger than any the window
// program writes.
WindowSettings ReadWindowSettings();

}  // namespace qrv500::documents
