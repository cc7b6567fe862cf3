/*
 * Builds, tears down and rebuilds the main window around one chassis worker, for tests that work
 * on the shell as a whole. The constructor clears the settings and calls Create; Restart runs
 * Destroy and Create only, so settings, files and worker carry over to the new window.
 * UseTemporarySettings has to run first, or the clearing would reach settings outside the
 * temporary folder.
 */
#include "shell_fixture.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include "docview/child_window.h"
#include "docview/document_manager.h"
#include "docview/path_bytes.h"
#include "document_types.h"
#include "modules/module_table.h"
#include "shell/window/application_identity.h"
#include "worker_idle.h"

namespace kelvo::test {

void UseTemporarySettings() {
  // Static, so the folder lasts until the process exits and serves every fixture in the binary.
  static QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
  SetApplicationIdentity();
  SetApplicationIcon();
}

ShellFixture::ShellFixture(Forms forms) : forms_(forms) {
  QSettings().clear();
  Create();
}

ShellFixture::~ShellFixture() { Destroy(); }

void ShellFixture::Create() {
  window_ = std::make_unique<MainWindow>(worker_, DocumentTemplates());
  // The factory is set before the window is shown and any document is opened, so each document
  // gets the test form.
  if (forms_ == Forms::kTest)
    window_->Documents().SetFormFactory(
      [](const DocumentTemplate&, DocumentOwner& owner, ChassisWorker& worker, QWidget* parent) {
        return new TestForm(owner, worker, parent);
      });
  window_->show();
}

void ShellFixture::Destroy() {
  if (!window_) return;
  // A close while an operation runs would only be remembered.
  if (!WaitUntilIdle(worker_)) qFatal("a chassis job did not end");
  // With no document marked modified, the close has no reason to ask about saving.
  for (DocumentOwner* owner : window_->Documents().Documents()) owner->SetModified(false);
  window_->close();
  window_.reset();
}

void ShellFixture::Restart() {
  Destroy();
  Create();
}

QByteArray ShellFixture::FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ShellFixture::WriteDocument(const QString& name, int model, int chassis_address,
                                    int board_number) {
  auto document = qrv500::documents::NewDocument(model);
  document->SetModuleAddress(chassis_address, board_number);
  const QString path = FilePath(name);
  const auto result = document->OnSaveDocument(PathString(path));
  if (!result.ok()) qWarning("%s", result.error.c_str());
  return path;
}

DocumentOwner* ShellFixture::ActiveDocument() { return window_->Documents().ActiveDocument(); }

// Null when no child window is active, and also when the active form is not a TestForm, as with
// Forms::kModels.
TestForm* ShellFixture::ActiveForm() {
  ChildWindow* window = window_->Documents().ActiveWindow();
  return window ? qobject_cast<TestForm*>(&window->Form()) : nullptr;
}

}  // namespace kelvo::test
