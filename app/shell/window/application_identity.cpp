/*
 * Gives the application its settings names, version and desktop entry, and in a separate step its
 * icon. SetApplicationIdentity also registers the compiled-in resources, so it has to run before
 * SetApplicationIcon, which names a resource path.
 */
#include "shell/window/application_identity.h"

#include <QApplication>
#include <QIcon>

#include "kelvo_version.h"
#include "port/window_settings.h"
#include "shell/window/sized_icon_files.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that has to be found in
// the global one.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace kelvo {

void SetApplicationIdentity() {
  // The resources sit in a static library, whose initialiser the linker would drop.
  InitResources();
  QCoreApplication::setOrganizationName(QString::fromLatin1(qrv500::documents::kSettingsOrganization));
  QCoreApplication::setApplicationName(QString::fromLatin1(qrv500::documents::kSettingsApplication));
  QCoreApplication::setApplicationVersion(QLatin1String(kProjectVersion));
  QGuiApplication::setDesktopFileName(kDesktopFileName);
}

void SetApplicationIcon() {
  static constexpr int kSizes[] = {16, 32, 48};
  QApplication::setWindowIcon(IconOfSizedFiles(QStringLiteral(":/icons/kelvo500"), kSizes));
}

}  // namespace kelvo
