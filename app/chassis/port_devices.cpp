/*
 * Decides which device each COM index opens. The constructor takes a snapshot of the environment;
 * DeviceFor and Assignments then follow one precedence: the simulated device, the environment, the
 * mapping in the settings, the default. Assignments returns plain values, so they can be handed to
 * the thread that opens the port, where Apply passes them to the link. FoundSerialDevices stands
 * apart and looks only at the file system.
 */
#include "chassis/port_devices.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "com_port_device.h"
#include "qrv500wcom.h"

namespace kelvo {

namespace {

// Where serial adapters appear, relative to /dev; the on-board /dev/ttyS<n> are each
// index's default already.
constexpr std::array kSerialDevicePatterns = {
    "ttyUSB*", "ttyACM*", "ttyAMA*", "rfcomm*", "serial/by-id/*",
};

bool IsComIndex(int index) { return index >= 0 && index < kComPortCount; }

// ttyUSB2 before ttyUSB10: names compare by what precedes their trailing number, then by
// the number.
bool DeviceOrder(const QString& a, const QString& b) {
  // "/dev/ttyUSB10" becomes ("/dev/ttyUSB", 10). A name with no trailing digits gets the number 0,
  // which is what toULongLong gives for an empty string.
  const auto split = [](const QString& name) {
    qsizetype digits = name.size();
    while (digits > 0 && name[digits - 1].isDigit()) --digits;
    return std::pair(name.left(digits), name.mid(digits).toULongLong());
  };
  return split(a) < split(b);
}

}  // namespace

PortDevices::PortDevices(QSettings& settings) : settings_(settings) {
  // An unset variable and an empty one both give an empty string here, so an empty variable leaves
  // the index to the settings.
  for (int index = 0; index < kComPortCount; ++index)
    environment_[index] = qEnvironmentVariable(VariableName(index).toLatin1().constData());
}

QString PortDevices::ComName(int index) {
  return index < 0 ? QStringLiteral("no port") : QStringLiteral("COM%1").arg(index + 1);
}

QString PortDevices::VariableName(int index) {
  return QString::fromStdString(qrv500::link::ComPortVariable(index));
}

QString PortDevices::DefaultDevice(int index) {
  return QString::fromStdString(qrv500::link::DefaultComPortDevice(index));
}

QString PortDevices::SettingsKey(int index) {
  return QStringLiteral("%1/%2").arg(QLatin1String(qrv500::documents::kCommSection),
                                     QString::fromStdString(qrv500::documents::ComKey(index)));
}

void PortDevices::UseForEveryIndex(const QString& device) { simulated_ = device; }

bool PortDevices::IsSetByEnvironment(int index) const {
  // The range test comes first because it guards the access to environment_.
  return IsComIndex(index) && (!simulated_.isEmpty() || !environment_[index].isEmpty());
}

QString PortDevices::Mapped(int index) const {
  if (!IsComIndex(index)) return {};
  return settings_.value(SettingsKey(index)).toString();
}

void PortDevices::SetMapped(int index, const QString& device) {
  if (!IsComIndex(index)) return;
  const QString name = device.trimmed();
  // The name is trimmed before the comparison: for index 0, " /dev/ttyS0 " equals the default, so
  // the key is removed and Mapped returns an empty string.
  if (name.isEmpty() || name == DefaultDevice(index))
    settings_.remove(SettingsKey(index));
  else
    settings_.setValue(SettingsKey(index), name);
}

QString PortDevices::DeviceFor(int index) const {
  if (index < 0) return {};
  // environment_ has no slot for an index past the last COM index, so the link is asked instead.
  if (!IsComIndex(index))
    return QString::fromLocal8Bit(qrv500::link::EnvironmentComPortDevice(index).c_str());
  if (!simulated_.isEmpty()) return simulated_;
  // simulated_ is known to be empty here, so true means that environment_ holds a name.
  if (IsSetByEnvironment(index)) return environment_[index];
  const QString mapped = Mapped(index);
  return mapped.isEmpty() ? DefaultDevice(index) : mapped;
}

// An index without a mapping is still listed, with an empty device. With COM1 mapped to
// /dev/ttyUSB0 and COM2 set by the environment, the result is {0, "/dev/ttyUSB0"}, {2, ""}, {3,
// ""}.
std::vector<DeviceAssignment> PortDevices::Assignments() const {
  std::vector<DeviceAssignment> assignments;
  for (int index = 0; index < kComPortCount; ++index) {
    if (!simulated_.isEmpty())
      assignments.push_back({index, simulated_.toLocal8Bit()});
    else if (!IsSetByEnvironment(index))
      assignments.push_back({index, Mapped(index).toLocal8Bit()});
  }
  return assignments;
}

void PortDevices::Apply(const std::vector<DeviceAssignment>& assignments) {
  // A COM index is never negative, the one refusal of the call.
  for (const DeviceAssignment& assignment : assignments)
    SetQRV500PortDevice(assignment.index, assignment.device.constData());
}

QStringList PortDevices::FoundSerialDevices(const QString& root) {
  QStringList found;
  for (const char* pattern : kSerialDevicePatterns) {
    const QFileInfo where(QDir(root).filePath(QString::fromLatin1(pattern)));
    const QDir folder(where.path());
    // Device nodes are not regular files, so QDir lists them only with System. A folder that does
    // not exist gives an empty list.
    const QStringList names = folder.entryList({where.fileName()}, QDir::System | QDir::Files);
    for (const QString& name : names) found << folder.filePath(name);
  }
  std::sort(found.begin(), found.end(), DeviceOrder);
  return found;
}

}  // namespace kelvo
