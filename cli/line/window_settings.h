// What the window program keeps in its settings file about the chassis line, read
// without Qt: the COM index it opens and the device each COM index is mapped to.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands/common_options.h"

namespace qrv500::cli {

struct WindowSettings {
  std::optional<int> port;                   // [Comm] Port, 0 to 3
  std::array<std::string, kPortCount> devices;  // [Comm] COM1 to COM4; empty: not mapped
};

// $XDG_CONFIG_HOME (else ~/.config)/Quillfern Technologies/Kelvora QRV-500.conf; empty
// when neither tells where the configuration lives.
std::filesystem::path WindowSettingsPath();

// The settings in text, the file's INI form. Only the [Comm] keys above are read; a
// value that is not a plain string of the form the window program writes (a number
// out of range, a device name with control characters, an unknown escape) is left
// unset, as if the window program had never written it.
WindowSettings ParseWindowSettings(std::string_view text);

// The file's settings; none when it is missing, unreadable or larger than any the window
// program writes.
WindowSettings ReadWindowSettings();

}  // namespace qrv500::cli
