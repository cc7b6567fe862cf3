/*
 * Checks how a start derives the name and the folder of its socket and lock from the environment
 * variables it is given. One table compares the keys that InstanceKey makes from two environments;
 * another builds folders, links and files below a fresh temporary directory, points the variables
 * at them and looks at where FindInstancePlace puts socket and lock. Both pass environments made
 * by Environment(), so the variables are the listed ones and not those inherited from the session
 * the test runs in. One folder case takes a different route when the test runs as root.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "shell/instance/instance_place.h"

using namespace kelvo;

namespace {

// Splits each setting at its first '=', so "DISPLAY=:0" becomes the name DISPLAY with the value
// ":0", and a value may itself hold a '='. A setting needs one: without it the whole text would
// serve as both name and value.
QProcessEnvironment Environment(const QStringList& settings) {
  QProcessEnvironment environment;
  for (const QString& setting : settings) {
    const qsizetype equals = setting.indexOf('=');
    environment.insert(setting.left(equals), setting.mid(equals + 1));
  }
  return environment;
}

// The mode is set by chmod after the folder exists, because the umask would trim a mode given at
// creation. It applies to the last folder of the path; parents made on the way keep the default
// mode.
bool MakeFolder(const QString& path, mode_t mode) {
  return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A folder this test may not own: root hands it to nobody; anyone else is not root.
QString ForeignFolder(const QString& path) {
  // Without root no folder can be given away, but "/" already belongs to another user.
  if (::geteuid() != 0) return QStringLiteral("/");
  MakeFolder(path, 0700);
  return ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0 ? path : QString();
}

}  // namespace

class InstancePlaceTest : public QObject {
  Q_OBJECT

 private slots:
  void TheKeyNamesTheDisplayOrSession_data() {
    QTest::addColumn<QStringList>("one");
    QTest::addColumn<QStringList>("other");
    QTest::addColumn<bool>("same");
    QTest::newRow("screens of one X display") << QStringList{"DISPLAY=:0"} << QStringList{"DISPLAY=:0.1"} << true;
    QTest::newRow("two X displays") << QStringList{"DISPLAY=:0"} << QStringList{"DISPLAY=:1"} << false;
    // Dropping the screen turns localhost:10.0 into localhost:10, which still differs from :10 by
    // its host.
    QTest::newRow("a forwarded X display") << QStringList{"DISPLAY=localhost:10.0"} << QStringList{"DISPLAY=:10"} << false;
    QTest::newRow("two Wayland displays")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << QStringList{"WAYLAND_DISPLAY=wayland-1", "DISPLAY=:0"}
        << false;
    QTest::newRow("Wayland, whatever its X display")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1"}
        << true;
    QTest::newRow("two sessions without a display") << QStringList{"XDG_SESSION_ID=3"} << QStringList{"XDG_SESSION_ID=4"}
                                                     << false;
    QTest::newRow("one display, started from another session")
        << QStringList{"DISPLAY=:0", "XDG_SESSION_ID=3"} << QStringList{"DISPLAY=:0", "XDG_SESSION_ID=7"} << true;
    QTest::newRow("nothing set") << QStringList{} << QStringList{} << true;
    // Replacing each '/' by '_' alone would turn both names into _tmp_a:0, so the key has to keep
    // them apart in some other way.
    QTest::newRow("names that differ only where a file name could not")
        << QStringList{"DISPLAY=/tmp/a:0"} << QStringList{"DISPLAY=_tmp_a:0"} << false;
  }
  void TheKeyNamesTheDisplayOrSession() {
    QFETCH(QStringList, one);
    QFETCH(QStringList, other);
    QFETCH(bool, same);
    const QString key = InstanceKey(Environment(one));
    QCOMPARE(key == InstanceKey(Environment(other)), same);
    QVERIFY(!key.isEmpty());
    // The key becomes part of the socket's file name: a '/' would split it into folders, and a
    // socket address has room for only a short path.
    QVERIFY2(!key.contains('/') && key.size() <= 48, qPrintable(key));
  }

  void ALongDisplayNameStillMakesAShortKey() {
    const QString key = InstanceKey(Environment({"DISPLAY=" + QString(300, 'x') + ":0"}));
    QVERIFY2(key.size() <= 48 && !key.contains('/'), qPrintable(key));
    // The two names differ in their last character alone, so a key made by cutting the name to
    // length would be the same for both.
    QVERIFY(key != InstanceKey(Environment({"DISPLAY=" + QString(300, 'x') + ":1"})));
  }

  // The folder the socket and lock land in, for the state of the runtime, cache and
  // config folders: "" where no folder is private (the program runs on its own).
  void TheSocketLiesInAFolderOnlyThisUserMayEnter() {
    // One state of the folders. prepare runs after the default variables are set, so it may
    // override or remove them as well as create folders.
    struct Case {
      const char* name;
      std::function<void(const QDir& root, QProcessEnvironment& environment)> prepare;
      QString folder;  // below root
    };
    const auto set = [](QProcessEnvironment& environment, const char* variable, const QString& value) {
      environment.insert(QString::fromLatin1(variable), value);
    };
    const Case cases[] = {
        {"a private runtime folder",
         [&](const QDir& root, QProcessEnvironment& e) {
           MakeFolder(root.filePath("run"), 0700);
           set(e, "XDG_RUNTIME_DIR", root.filePath("run"));
         },
         "run"},
        {"a runtime folder still to be made",
         [&](const QDir& root, QProcessEnvironment& e) { set(e, "XDG_RUNTIME_DIR", root.filePath("run")); },
         "run"},
        {"no runtime folder", [](const QDir&, QProcessEnvironment&) {}, "cache/kelvo500"},
        {"a runtime folder of another user",
         [&](const QDir& root, QProcessEnvironment& e) {
           set(e, "XDG_RUNTIME_DIR", ForeignFolder(root.filePath("run")));
         },
         "cache/kelvo500"},
        {"a runtime folder others may enter",
         [&](const QDir& root, QProcessEnvironment& e) {
           // The folder belongs to this user, so its mode is the one thing that rules it out.
           MakeFolder(root.filePath("run"), 0755);
           set(e, "XDG_RUNTIME_DIR", root.filePath("run"));
         },
         "cache/kelvo500"},
        {"a runtime folder that is a link",
         [&](const QDir& root, QProcessEnvironment& e) {
           // The target is private in itself, which leaves the link as the reason to pass the
           // folder over.
           MakeFolder(root.filePath("real"), 0700);
           QFile::link(root.filePath("real"), root.filePath("run"));
           set(e, "XDG_RUNTIME_DIR", root.filePath("run"));
         },
         "cache/kelvo500"},
        {"a relative runtime folder",
         [&](const QDir&, QProcessEnvironment& e) { set(e, "XDG_RUNTIME_DIR", "run"); }, "cache/kelvo500"},
        {"the cache's folder is a link",
         [&](const QDir& root, QProcessEnvironment&) {
           MakeFolder(root.filePath("elsewhere"), 0700);
           // QFile::link does not create missing parents, so the cache folder has to exist first.
           MakeFolder(root.filePath("cache"), 0755);
           QFile::link(root.filePath("elsewhere"), root.filePath("cache/kelvo500"));
         },
         "config/kelvo500"},
        {"the cache's folder is open to others",
         [&](const QDir& root, QProcessEnvironment&) { MakeFolder(root.filePath("cache/kelvo500"), 0755); },
         "config/kelvo500"},
        {"the cache's folder is a file",
         [&](const QDir& root, QProcessEnvironment&) {
           MakeFolder(root.filePath("cache"), 0755);
           // Opening for writing creates an empty regular file where the folder would have to go.
           QFile file(root.filePath("cache/kelvo500"));
           file.open(QIODevice::WriteOnly);
         },
         "config/kelvo500"},
        {"no cache folder set: the one in the home folder",
         [&](const QDir&, QProcessEnvironment& e) { e.remove("XDG_CACHE_HOME"); }, "home/.cache/kelvo500"},
        {"neither cache nor config folder private",
         [&](const QDir& root, QProcessEnvironment&) {
           MakeFolder(root.filePath("cache/kelvo500"), 0755);
           // Mode 0711 lets others pass through without listing, and that is already too open.
           MakeFolder(root.filePath("config/kelvo500"), 0711);
         },
         ""},
    };
    for (const Case& c : cases) {
      // A new root for each case keeps the folders of one case from deciding the next.
      QTemporaryDir temporary;
      const QDir root(temporary.path());
      QProcessEnvironment environment = Environment({"DISPLAY=:5"});
      // HOME points below the root too, so that the fallback to .cache in the home folder can be
      // checked there.
      environment.insert("HOME", root.filePath("home"));
      environment.insert("XDG_CACHE_HOME", root.filePath("cache"));
      environment.insert("XDG_CONFIG_HOME", root.filePath("config"));
      c.prepare(root, environment);
      const std::optional<InstancePlace> place = FindInstancePlace(environment);
      if (c.folder.isEmpty()) {
        QVERIFY2(!place, c.name);
        continue;
      }
      QVERIFY2(place, c.name);
      const QString folder = QFileInfo(place->socket).path();
      // The runtime folder holds the socket directly, while cache and config get a kelvo500 folder
      // of their own.
      QVERIFY2(folder == root.filePath(c.folder), qPrintable(QString(c.name) + ": " + folder));
      QVERIFY2(IsPrivateFolder(folder), c.name);
      // Socket and lock have to share the folder, or one of them could lie where others may enter.
      QVERIFY2(QFileInfo(place->lock).path() == folder, c.name);
      QVERIFY2(place->socket.contains(InstanceKey(environment)), c.name);
    }
  }
};

QTEST_MAIN(InstancePlaceTest)
#include "instance_place_test.moc"
