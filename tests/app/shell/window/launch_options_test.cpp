/*
 * Checks how ParseLaunchOptions turns a command line into LaunchOptions: the action to take, the
 * simulate flag, the rack text, the files and a message. A table of rows feeds one test body,
 * which compares the parsed fields with the row. A further test asks for the help and looks for
 * the option names in it. The parser is called directly, so no program is started and no window is
 * built.
 */
#include <QDir>
#include <QTest>

#include "shell/window/launch_options.h"

using namespace kelvo;
using Action = LaunchOptions::Action;

// addColumn and QFETCH carry cells by their meta type, declared here for the enum.
Q_DECLARE_METATYPE(LaunchOptions::Action)

class LaunchOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void ReadsTheCommandLine_data() {
    // Relative names are expected under the current directory: "rig.521" started in /home/x comes
    // out as "/home/x/rig.521".
    const QString here = QDir::currentPath() + '/';
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("simulate");
    QTest::addColumn<QString>("rack");
    QTest::addColumn<QStringList>("files");
    // Empty means that no message at all is expected; otherwise it is a piece the message must
    // contain.
    QTest::addColumn<QString>("message_part");
    QTest::newRow("nothing") << QStringList{} << Action::kRun << false << QString() << QStringList{} << QString();
    QTest::newRow("simulate") << QStringList{"--simulate"} << Action::kRun << true << QString() << QStringList{} << QString();
    QTest::newRow("simulate a rack") << QStringList{"--simulate", "--rack", "0:0=521,0:1=531"} << Action::kRun << true
        << "0:0=521,0:1=531" << QStringList{} << QString();
    QTest::newRow("rack with =") << QStringList{"--rack=0:2=533", "--simulate"} << Action::kRun << true
        << "0:2=533" << QStringList{} << QString();
    QTest::newRow("open files, made absolute") << QStringList{"--open", "rig.521", "/data/gage.531"} << Action::kRun
        << false << QString() << QStringList{here + "rig.521", "/data/gage.531"} << QString();
    // An empty name is left out and reported, but the run goes on with the other files.
    QTest::newRow("an empty name among files") << QStringList{"--open", "rig.521", "", "/data/gage.531"}
        << Action::kRun << false << QString() << QStringList{here + "rig.521", "/data/gage.531"}
        << "not opening '': an empty file name";
    // The directory "a" need not exist: the ".." is resolved in the text alone, and the doubled
    // slash is dropped.
    QTest::newRow("names made absolute by their text") << QStringList{"--open", "./a/../rig.521", "/data//gage.531"}
        << Action::kRun << false << QString() << QStringList{here + "rig.521", "/data/gage.531"} << QString();
    QTest::newRow("open with no files") << QStringList{"--open"} << Action::kRun << false << QString() << QStringList{}
        << QString();
    QTest::newRow("a bare file name opens nothing") << QStringList{"rig.521"} << Action::kRun << false << QString()
        << QStringList{} << "--open";
    QTest::newRow("help") << QStringList{"--help"} << Action::kShowHelp << false << QString() << QStringList{}
        << "--simulate";
    // Without --version this line would fail, as the row "rack needs simulate" shows.
    QTest::newRow("version, before anything else") << QStringList{"--rack", "0:0=521", "--version"}
        << Action::kShowVersion << false << QString() << QStringList{} << "kelvo500 ";
    QTest::newRow("unknown option") << QStringList{"--simulat"} << Action::kFail << false << QString() << QStringList{}
        << "simulat";
    QTest::newRow("rack needs simulate") << QStringList{"--rack", "0:0=521"} << Action::kFail << false << QString()
        << QStringList{} << "--simulate";
    QTest::newRow("rack without its value") << QStringList{"--simulate", "--rack"} << Action::kFail << false << QString()
        << QStringList{} << "rack";
  }
  void ReadsTheCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(bool, simulate);
    QFETCH(QString, rack);
    QFETCH(QStringList, files);
    QFETCH(QString, message_part);
    // The parser expects the program's name as the first argument; the rows leave it out.
    arguments.prepend("kelvo500");
    const LaunchOptions options = ParseLaunchOptions(arguments);
    QCOMPARE(options.action, action);
    QCOMPARE(options.simulate, simulate);
    QCOMPARE(options.rack, rack);
    QCOMPARE(options.files, files);
    // Every string contains the empty one, so the check below would let an unexpected message
    // pass; comparing emptiness first catches it.
    QCOMPARE(options.message.isEmpty(), message_part.isEmpty());
    QVERIFY2(options.message.contains(message_part), qPrintable(options.message));
    // Only the help may span several lines. Trimming allows a line break at the end.
    if (action != Action::kShowHelp) QVERIFY(!options.message.trimmed().contains('\n'));
  }

  void HelpListsEveryOption() {
    const QString help = ParseLaunchOptions({"kelvo500", "-h"}).message;
    for (const char* option : {"--simulate", "--rack", "--open", "--help", "--version"})
      QVERIFY2(help.contains(option), option);
  }
};

QTEST_MAIN(LaunchOptionsTest)
#include "launch_options_test.moc"
