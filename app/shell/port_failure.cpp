/*
 * Turns a failed open into lines of text: which port opens which device, the status's text, then a
 * cause where one is known. A system error, when there is one, supplies the cause; without it the
 * status is looked up in kStatusReasons. DeviceGroup finds the group owning a device file, the
 * name DescribePortFailure needs for its advice on a refused permission.
 */
#include "shell/port_failure.h"

#include <QFile>
#include <QStringList>

#include <grp.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "qrv500_status.h"
#include "shell/port_devices.h"
#include "status_messages.h"

namespace kelvo {

namespace {

struct StatusReason {
  int status;
  const char* reason;
};

// The link's open statuses, as a user would put them.
constexpr std::array kStatusReasons = {
    StatusReason{QRV500_STATUS_DEVICE_NOT_PRESENT, "The device does not exist."},
    StatusReason{QRV500_STATUS_IN_USE, "The device is in use by another program."},
    StatusReason{QRV500_STATUS_NO_MEMORY, "There is not enough memory to open it."},
    StatusReason{QRV500_STATUS_GENERAL_ERROR, "The device did not open or refused the line settings."},
};

bool IsRefusedPermission(int error) { return error == EACCES || error == EPERM; }

// Without the system's reason, what the status alone says.
const char* ReasonOf(int status) {
  for (const StatusReason& entry : kStatusReasons)
    if (entry.status == status) return entry.reason;
  return nullptr;
}

// The group's name lies in buffer, so it is copied into a QString before buffer goes. A failed
// lookup, or an id with no group entry, gives the number itself, such as 1001.
QString GroupName(gid_t gid) {
  std::string buffer(4096, '\0');
  group entry{};
  group* found = nullptr;
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return QString::number(gid);
  return QString::fromLocal8Bit(found->gr_name);
}

}  // namespace

QString DeviceGroup(const QString& device) {
  if (!device.startsWith(QLatin1Char('/'))) return {};
  struct stat status{};
  if (::stat(QFile::encodeName(device).constData(), &status) != 0) return {};
  return GroupName(status.st_gid);
}

QString DescribePortFailure(const PortFailure& failure, const QString& group) {
  QStringList lines;
  if (failure.port < 0)
    lines << QStringLiteral("No COM port is selected.");
  else
    lines << QStringLiteral("%1 opens %2.").arg(PortDevices::ComName(failure.port), failure.device);
  lines << QString::fromStdString(qrv500::documents::StatusText(failure.status));
  // EACCES on /dev/ttyUSB0 with the group dialout adds the system's text and the group advice; an
  // empty group leaves the advice out. With no system error, a status missing from the table adds
  // nothing, nor does any status when no port is selected.
  if (failure.system_error != 0) {
    lines << QStringLiteral("The system says: %1.").arg(QString::fromLocal8Bit(std::strerror(failure.system_error)));
    if (IsRefusedPermission(failure.system_error) && !group.isEmpty())
      lines << QStringLiteral(
                   "You must be a member of the group \"%1\" to use %2 "
                   "(sudo usermod -aG %1 $USER, then log in again).")
                   .arg(group, failure.device);
  } else if (const char* reason = ReasonOf(failure.status); reason != nullptr && failure.port >= 0) {
    lines << QString::fromLatin1(reason);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace kelvo
