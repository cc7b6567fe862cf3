// Which COM index and device a run of the tool opens, and where that choice came from.
// --device names the device of the chosen index. Without --port and --device, the
// index is the one the window program keeps in its settings (else COM1). Without
// --device, the index's device is QRV500_COM<n> when that is set (it wins over the
// settings, as in the window program), else the window program's mapping of the index,
// else the link's /dev/ttyS<n-1>.
#pragma once

#include <string>

#include "commands/common_options.h"
#include "port/window_settings.h"

namespace qrv500::cli {

struct LineChoice {
  int port;
  std::string device;
  std::string source;  // "--device", "QRV500_COM1", "kelvo500's settings" or "the default"
};

LineChoice ChooseLine(const CommonOptions& options, const documents::WindowSettings& settings);

// "COM1 (index 0)".
std::string PortName(int port);

}  // namespace qrv500::cli
