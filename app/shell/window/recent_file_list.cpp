/*
 * Holds the paths in memory and mirrors them in the settings as File1 to File10. The constructor
 * reads them once; Add() and Remove() change the list, and Store() then rewrites all ten keys and
 * emits changed(). The default QSettings needs the application's and organization's names set
 * beforehand.
 */
#include "shell/window/recent_file_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kelvo {

namespace {

constexpr char kGroup[] = "Recent File List";
// A longer path shows as its folder's name and the file name.
constexpr int kLongestShownPath = 40;

QString EntryKey(int index) { return QStringLiteral("File%1").arg(index + 1); }

// canonicalFilePath() resolves links, so one file reached two ways is one entry, but it is empty
// for a missing file, hence the absolute path.
QString Canonical(const QString& path) {
  const QFileInfo info(path);
  return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

QString ShownName(const QString& path) {
  const QString native = QDir::toNativeSeparators(path);
  if (native.size() <= kLongestShownPath) return native;
  const QFileInfo info(path);
  return QDir::toNativeSeparators(QStringLiteral(".../%1/%2").arg(info.dir().dirName(),
                                                                  info.fileName()));
}

}  // namespace

RecentFileList::RecentFileList(QObject* parent) : QObject(parent) {
  QSettings settings;
  settings.beginGroup(kGroup);
  for (int index = 0; index < kSize; ++index) {
    const QString path = settings.value(EntryKey(index)).toString();
    // Missing keys read as empty, so gaps close up: File1 and File3 alone become entries 0 and 1.
    if (!path.isEmpty() && !paths_.contains(path)) paths_.append(path);
  }
}

void RecentFileList::Add(const QString& path) {
  const QString canonical = Canonical(path);
  paths_.removeAll(canonical);
  paths_.prepend(canonical);
  while (paths_.size() > kSize) paths_.removeLast();
  Store();
}

void RecentFileList::Remove(const QString& path) {
  // Tries both spellings, since a deleted file's links no longer resolve to the path stored
  // earlier. Without a match nothing is written or signalled.
  if (paths_.removeAll(path) + paths_.removeAll(Canonical(path)) == 0) return;
  Store();
}

QString RecentFileList::MenuText(int index) const {
  // An ampersand in a name must not become a mnemonic.
  QString name = ShownName(paths_.value(index));
  name.replace(QLatin1Char('&'), QStringLiteral("&&"));
  // The mnemonic is the last digit: "&1" to "&9", then "1&0".
  QString number = QString::number(index + 1);
  number.insert(number.size() - 1, QLatin1Char('&'));
  return number + QLatin1Char(' ') + name;
}

void RecentFileList::Store() {
  QSettings settings;
  settings.beginGroup(kGroup);
  // Keys past the end are removed, or a dropped entry would return at the next start.
  for (int index = 0; index < kSize; ++index) {
    if (index < paths_.size())
      settings.setValue(EntryKey(index), paths_[index]);
    else
      settings.remove(EntryKey(index));
  }
  emit changed();
}

}  // namespace kelvo
