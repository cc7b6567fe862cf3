// A second start of the program, as far as the hand-over goes: reads the command line
// and hands its files to the running instance. Exit status 0 when handed over.
#include <QCoreApplication>

#include "shell/launch_options.h"
#include "shell/single_instance.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const kelvo::LaunchOptions options = kelvo::ParseLaunchOptions(application.arguments());
  kelvo::SingleInstance instance;
  return instance.HandToRunning(options.files) ? 0 : 3;
}
