#include "shell/window/application_identity.h"

#include <QApplication>
#include <QIcon>

#include "kelvo_version.h"

static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace kelvo {

void SetApplicationIdentity() {
  // The resources sit in a static library, whose initialiser the linker would drop.
  InitResources();
  QCoreApplication::setOrganizationName(kOrganizationName);
  QCoreApplication::setApplicationName(kApplicationName);
  QCoreApplication::setApplicationVersion(QLatin1String(kProjectVersion));
  QGuiApplication::setDesktopFileName(kDesktopFileName);
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addFile(QStringLiteral(":/icons/kelvo500-%1.png").arg(size));
  QApplication::setWindowIcon(icon);
}

}  // namespace kelvo
