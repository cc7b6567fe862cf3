// A main window whose documents use the test form, with settings and files in
// temporary folders of the test's own.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "chassis/chassis_worker.h"
#include "docview/document_owner.h"
#include "shell/window/main_window.h"
#include "test_form.h"

namespace kelvo::test {

// Once per test binary, before the first use of the settings.
void UseTemporarySettings();

class ShellFixture {
 public:
  enum class Forms { kTest, kModels };

  // kTest: the documents use the test form; kModels: each model's own form.
  explicit ShellFixture(Forms forms = Forms::kTest);
  ~ShellFixture();

  MainWindow& Window() { return *window_; }
  ChassisWorker& Worker() { return worker_; }
  // Closes the window (as at exit, without questions) and opens a new one: a restart.
  void Restart();

  QString FilePath(const QString& name) const { return files_.filePath(name); }
  static QByteArray FileBytes(const QString& path);
  // A document of model saved by the documents library alone, with the address given.
  QString WriteDocument(const QString& name, int model, int chassis_address, int board_number);

  DocumentOwner* ActiveDocument();
  TestForm* ActiveForm();

 private:
  void Create();
  void Destroy();

  Forms forms_;
  QTemporaryDir files_;
  // As in the program: the worker outlives every window made on it.
  ChassisWorker worker_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace kelvo::test
