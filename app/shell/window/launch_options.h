// What the command line of kelvo500 asks for. A file name alone opens nothing (the
// program never opens a document at start-up); the desktop opens files with
// --open FILE..., which a running kelvo500 of the same user takes over.
#pragma once

#include <QString>
#include <QStringList>

namespace kelvo {

struct LaunchOptions {
  enum class Action {
    kRun,
    kShowHelp,     // message: the help text, for standard output
    kShowVersion,  // message: the name and version, for standard output
    kFail,         // message: the reason, one line for standard error; exit status 2
  };

  Action action = Action::kRun;
  bool simulate = false;
  QString rack;       // the simulated rack, as qrv500-sim --rack takes it; empty: its default
  QStringList files;  // --open's files, absolute
  // kRun: a notice for standard error (file names given without --open, an empty name),
  // else empty.
  QString message;
};

// arguments: the program first, each as ArgumentsOf keeps it (a file name that is not
// UTF-8 keeps its bytes).
LaunchOptions ParseLaunchOptions(const QStringList& arguments);

}  // namespace kelvo
