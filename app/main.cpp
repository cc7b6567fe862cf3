#include <QApplication>

#include "shell/application_identity.h"
#include "shell/main_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  kelvo::SetApplicationIdentity();
  kelvo::MainWindow window;
  window.show();
  window.StartUp();
  return QApplication::exec();
}
