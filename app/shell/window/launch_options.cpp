/*
 * Turns the argument list into a LaunchOptions value and leaves all printing and exiting to the
 * caller. Checks run in a fixed order, and the first that applies returns: a parse error, help,
 * version, then --rack without --simulate. Only after these are the simulation settings and file
 * names filled in, with the action still kRun even when a message is set.
 */
#include "shell/window/launch_options.h"

#include <QCommandLineParser>
#include <QDir>

#include "kelvo_version.h"

namespace kelvo {

namespace {

// By the names alone: QFileInfo would take the name through the locale's encoding and
// lose the bytes of a name that is not UTF-8.
QString AbsoluteName(const QString& name) {
  // Names are resolved against this process's working directory, so they still hold in another
  // process. cleanPath works on the text alone: in /home/u, "a/../b" becomes "/home/u/b" without
  // looking at a.
  return QDir::cleanPath(QDir::isAbsolutePath(name) ? name : QDir::currentPath() + QLatin1Char('/') + name);
}

}  // namespace

LaunchOptions ParseLaunchOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Kelvo500: configures the modules of a QRV-500 chassis over its serial line."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show these options."));
  const QCommandLineOption simulate(
      QStringLiteral("simulate"),
      QStringLiteral("Work with a simulated chassis (qrv500-sim) instead of hardware: every COM "
                     "port opens it."));
  const QCommandLineOption rack(
      QStringLiteral("rack"),
      QStringLiteral("The simulated chassis's modules, such as 0:0=521,0:1=531 (with --simulate)."),
      QStringLiteral("PLACES"));
  const QCommandLineOption open(
      QStringLiteral("open"),
      QStringLiteral("Open the FILE arguments, in the kelvo500 already running if there is one."));
  const QCommandLineOption version(QStringLiteral("version"),
                                   QStringLiteral("Show the program's name and version."));
  parser.addOptions({help, version, simulate, rack, open});
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A document to open (with --open)."),
                               QStringLiteral("[--open FILE...]"));

  LaunchOptions options;
  // Unlike QCommandLineParser::process, parse neither prints nor ends the program, so errors, help
  // and version come back as data.
  if (!parser.parse(arguments)) {
    options.action = LaunchOptions::Action::kFail;
    options.message = QStringLiteral("kelvo500: %1 (see --help)").arg(parser.errorText());
    return options;
  }
  if (parser.isSet(help)) {
    options.action = LaunchOptions::Action::kShowHelp;
    options.message = parser.helpText();
    return options;
  }
  if (parser.isSet(version)) {
    options.action = LaunchOptions::Action::kShowVersion;
    options.message = QStringLiteral("kelvo500 %1").arg(QLatin1String(kelvo::kProjectVersion));
    return options;
  }
  // Tested after help and version, so either of those still answers when --rack stands alone.
  if (parser.isSet(rack) && !parser.isSet(simulate)) {
    options.action = LaunchOptions::Action::kFail;
    options.message = QStringLiteral("kelvo500: --rack describes the simulated chassis; add --simulate");
    return options;
  }
  options.simulate = parser.isSet(simulate);
  options.rack = parser.value(rack);
  const QStringList names = parser.positionalArguments();
  if (parser.isSet(open)) {
    // An empty name is no file anywhere: said, and the others opened.
    for (const QString& name : names)
      if (!name.isEmpty()) options.files << AbsoluteName(name);
    // A null QString compares equal to an empty one, so this finds "" arguments. However many
    // there are, one notice covers them.
    if (names.contains(QString()))
      options.message = QStringLiteral("kelvo500: not opening '': an empty file name");
  } else if (!names.isEmpty()) {
    // Only a notice: the action stays kRun and files stays empty, so the program starts without
    // these names.
    options.message = QStringLiteral("kelvo500: not opening %1: a file name alone opens nothing; use --open FILE...")
                          .arg(names.join(QLatin1Char(' ')));
  }
  return options;
}

}  // namespace kelvo
