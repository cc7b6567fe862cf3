// One kelvo500 per user: a second start hands its files to the running one through a
// local socket and ends, so that two never fight for the serial port.
#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kelvo {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // name: the socket; the default lies in the user's runtime folder.
  explicit SingleInstance(QString name = DefaultName(), QObject* parent = nullptr);

  // Hands files (possibly none) to the kelvo500 that is running and returns true; when
  // none runs, starts listening as the running one and returns false.
  bool HandToRunning(const QStringList& files);

  static QString DefaultName();

 signals:
  // Another start handed over these files (an empty list when it had none).
  void openRequested(const QStringList& files);

 private:
  bool Send(const QStringList& files);
  void Accept();
  void Read(QLocalSocket* socket);

  QString name_;
  QLocalServer server_;
};

}  // namespace kelvo
