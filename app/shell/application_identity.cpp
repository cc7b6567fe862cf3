#include "shell/application_identity.h"

#include <QApplication>
#include <QIcon>

static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace kelvo {

void SetApplicationIdentity() {
  // The resources sit in a static library, whose initialiser the linker would drop.
  InitResources();
  QCoreApplication::setOrganizationName(kOrganizationName);
  QCoreApplication::setApplicationName(kApplicationName);
  QCoreApplication::setApplicationVersion(kVersion);
  QGuiApplication::setDesktopFileName(kDesktopFileName);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/kelvo500.xpm")));
}

}  // namespace kelvo
