// Settings of the program's own in a fresh folder, never the user's, and the COM port
// variables cleared, for the tests of the port selection.
#pragma once

#include <QSettings>
#include <QTemporaryDir>

#include "chassis/port_devices.h"

namespace kelvo::test {

class ScratchSettings {
 public:
  ScratchSettings() : settings_(folder_.filePath("kelvo.conf"), QSettings::IniFormat) {}
  QSettings& Get() { return settings_; }

 private:
  QTemporaryDir folder_;
  QSettings settings_;
};

inline void ClearComVariables() {
  for (int index = 0; index < kComPortCount; ++index) qunsetenv(PortDevices::VariableName(index).toLatin1());
}

}  // namespace kelvo::test
