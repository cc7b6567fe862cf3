// The most recently used files, newest first, kept in the program's settings.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace kelvo {

class RecentFileList : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSize = 10;

  // Loads the list from the settings.
  explicit RecentFileList(QObject* parent = nullptr);

  const QStringList& Paths() const { return paths_; }
  // Puts path first (once), drops the oldest beyond kSize and stores the list.
  void Add(const QString& path);
  // A file that no longer opens leaves the list.
  void Remove(const QString& path);

  // "&1 name": the menu text of entry index.
  QString MenuText(int index) const;

 signals:
  void changed();

 private:
  void Store();

  QStringList paths_;
};

}  // namespace kelvo
