#include "shell/window/application_identity.h"

#include <QApplication>
#include <QIcon>

#include "kelvo_version.h"
#include "port/window_settings.h"

static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace kelvo {

void SetApplicationIdentity() {
  // The resources sit in a static library, whose initialiser the linker would drop.
  InitResources();
  QCoreApplication::setOrganizationName(QString::fromLatin1(qrv500::documents::kSettingsOrganization));
  QCoreApplication::setApplicationName(QString::fromLatin1(qrv500::documents::kSettingsApplication));
  QCoreApplication::setApplicationVersion(QLatin1String(kProjectVersion));
  QGuiApplication::setDesktopFileName(kDesktopFileName);
  QIcon icon;
  // With its size, a file is read only when a window draws the icon at that size.
  for (int size : {16, 32, 48})
    icon.addFile(QStringLiteral(":/icons/kelvo500-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);
}

}  // namespace kelvo
