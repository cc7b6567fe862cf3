#include "shell/port_failure.h"

#include <QFileInfo>
#include <QStringList>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "qrv500_status.h"
#include "shell/port_devices.h"
#include "status_messages.h"

namespace kelvo {

namespace {

struct OpenFailure {
  int status;
  const char* reason;
};

// The link's open statuses, as a user would put them.
constexpr std::array kOpenFailures = {
    OpenFailure{QRV500_STATUS_DEVICE_NOT_PRESENT, "The device does not exist."},
    OpenFailure{QRV500_STATUS_IN_USE, "The device is in use by another program."},
    OpenFailure{QRV500_STATUS_NO_MEMORY, "There is not enough memory to open it."},
    OpenFailure{QRV500_STATUS_GENERAL_ERROR, "The device did not open or refused the line settings."},
};

const char* ReasonOf(int status) {
  for (const OpenFailure& failure : kOpenFailures)
    if (failure.status == status) return failure.reason;
  return nullptr;
}

QString GroupName(gid_t gid) {
  std::string buffer(4096, '\0');
  group entry{};
  group* found = nullptr;
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return QString::number(gid);
  return QString::fromLocal8Bit(found->gr_name);
}

}  // namespace

DeviceAccess InspectDevice(const QString& device) {
  DeviceAccess access;
  if (!device.startsWith(QLatin1Char('/'))) return access;
  const QByteArray path = QFile::encodeName(device);
  struct stat status{};
  if (::stat(path.constData(), &status) != 0) return access;
  access.group = GroupName(status.st_gid);
  access.permission_denied = ::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES;
  return access;
}

QString DescribePortFailure(int port, const QString& device, int status, const DeviceAccess& access) {
  QStringList lines;
  if (port < 0)
    lines << QStringLiteral("No COM port is selected.");
  else
    lines << QStringLiteral("%1 opens %2.").arg(PortDevices::ComName(port), device);
  lines << QString::fromStdString(qrv500::documents::StatusText(status));
  if (access.permission_denied) {
    lines << QStringLiteral(
                 "Permission denied: you must be a member of the group \"%1\" to use %2 "
                 "(sudo usermod -aG %1 $USER, then log in again).")
                 .arg(access.group, device);
  } else if (const char* reason = ReasonOf(status); reason != nullptr && port >= 0) {
    lines << QString::fromLatin1(reason);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace kelvo
