#include "shell/instance/instance_place.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {

namespace {

constexpr char kFolderName[] = "kelvo500";
// Socket paths must fit the 108 bytes of an address: longer keys are hashed.
constexpr qsizetype kMaxKeyLength = 40;

// Injective and safe in a file name: letters, digits and "-._~" stay, the rest is %XX.
QString EncodeForFileName(const QString& text) {
  const QByteArray encoded = QUrl::toPercentEncoding(text);
  if (encoded.size() <= kMaxKeyLength) return QString::fromLatin1(encoded);
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

// ":0.1" and ":0" are screens of one display.
QString WithoutScreen(const QString& display) {
  const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
  const qsizetype dot = display.indexOf(QLatin1Char('.'), colon + 1);
  return colon >= 0 && dot > colon ? display.left(dot) : display;
}

// mkdir takes the mode as asked (the umask can only take bits away); an existing folder
// is accepted only as it is.
bool MakePrivateFolder(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
  return IsPrivateFolder(path);
}

std::optional<QString> PrivateFolderIn(const QString& parent) {
  if (parent.isEmpty() || !QDir::isAbsolutePath(parent) || !QDir().mkpath(parent)) return std::nullopt;
  const QString folder = QDir(parent).filePath(QString::fromLatin1(kFolderName));
  if (!MakePrivateFolder(folder)) return std::nullopt;
  return folder;
}

QString HomeFolder(const QProcessEnvironment& environment, const char* variable, const char* below_home) {
  const QString set = environment.value(QString::fromLatin1(variable));
  if (!set.isEmpty()) return set;
  const QString home = environment.value(QStringLiteral("HOME"));
  return home.isEmpty() ? QString() : QDir(home).filePath(QString::fromLatin1(below_home));
}

InstancePlace PlaceIn(const QString& folder, const QString& key) {
  const QString socket = QDir(folder).filePath(QStringLiteral("kelvo500-%1.socket").arg(key));
  return {socket, socket + QStringLiteral(".lock")};
}

}  // namespace

bool IsPrivateFolder(const QString& path) {
  struct stat status {};
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return false;
  return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

QString InstanceKey(const QProcessEnvironment& environment) {
  const QString wayland = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
  if (!wayland.isEmpty()) return EncodeForFileName(QStringLiteral("wayland-") + wayland);
  const QString x11 = environment.value(QStringLiteral("DISPLAY"));
  if (!x11.isEmpty()) return EncodeForFileName(QStringLiteral("x11-") + WithoutScreen(x11));
  const QString session = environment.value(QStringLiteral("XDG_SESSION_ID"));
  if (!session.isEmpty()) return EncodeForFileName(QStringLiteral("session-") + session);
  return QStringLiteral("nodisplay");
}

std::optional<InstancePlace> FindInstancePlace(const QProcessEnvironment& environment) {
  const QString key = InstanceKey(environment);
  // Not Qt's stand-in for a refused one: that lies in /tmp, where any user may be first.
  const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
  if (QDir::isAbsolutePath(runtime) && MakePrivateFolder(runtime)) return PlaceIn(runtime, key);
  // A home folder may be shared by several machines: each has its own instance.
  const QString machine_key = key + QLatin1Char('@') + EncodeForFileName(QSysInfo::machineHostName());
  for (const auto& [variable, below_home] : {std::pair{"XDG_CACHE_HOME", ".cache"},
                                             std::pair{"XDG_CONFIG_HOME", ".config"}}) {
    if (const auto folder = PrivateFolderIn(HomeFolder(environment, variable, below_home)))
      return PlaceIn(*folder, machine_key);
  }
  return std::nullopt;
}

}  // namespace kelvo
