// A later start of the program, as far as the hand-over goes: reads the command line,
// hands its files to the running instance and says what happened on standard error.
// Exit status 0 when handed over, 1 when the running one did not take them, 3 when this
// start would have been the program itself.
#include <QCoreApplication>

#include <cstdio>
#include <optional>

#include "docview/path_bytes.h"
#include "shell/window/launch_options.h"
#include "shell/instance/instance_lock.h"
#include "shell/instance/instance_place.h"
#include "shell/instance/single_instance.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const kelvo::LaunchOptions options = kelvo::ParseLaunchOptions(kelvo::ArgumentsOf(argc, argv));
  if (!options.message.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(options.message));
  // As the program does: the lock tried on a thread of its own.
  const std::optional<kelvo::InstancePlace> place = kelvo::FindInstancePlace();
  std::optional<kelvo::InstanceLockAttempt> lock;
  if (place) lock.emplace(place->lock);
  kelvo::SingleInstance instance(place);
  const kelvo::SingleInstance::Start start = instance.HandToRunning(options.files, lock ? lock->Take() : nullptr);
  if (!start.message.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(start.message));
  return kelvo::SingleInstance::EndingStatus(start).value_or(3);
}
