/*
 * Settles the COM index first, because the environment variable, the mapping and the default are
 * all looked up by it. Then the first source that yields a device wins, and its name is kept to
 * tell the user.
 */
#include "line/line_choice.h"

#include <cstdlib>

#include "com_port_device.h"

namespace qrv500::cli {

std::string PortName(int port) {
  return "COM" + std::to_string(port + 1) + " (index " + std::to_string(port) + ")";
}

LineChoice ChooseLine(const CommonOptions& options, const documents::WindowSettings& settings) {
  LineChoice choice{options.port, options.device, "--device"};
  // With --device alone the index stays at options.port; the settings do not change it.
  if (!options.port_given && options.device.empty() && settings.port) choice.port = *settings.port;
  if (!choice.device.empty()) return choice;
  const std::string variable = link::ComPortVariable(choice.port);
  // A variable that is set but empty counts as not set.
  if (const char* set = ::getenv(variable.c_str()); set && *set) {
    choice.device = set;
    choice.source = variable;
  } else if (const std::string& mapped = settings.devices[static_cast<std::size_t>(choice.port)];
             !mapped.empty()) {
    choice.device = mapped;
    choice.source = "kelvo500's settings";
  } else {
    choice.device = link::DefaultComPortDevice(choice.port);
    choice.source = "the default";
  }
  return choice;
}

}  // namespace qrv500::cli
