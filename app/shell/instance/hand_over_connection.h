// One later start's connection to the running kelvo500: reads one bounded message in a
// short time, hands its files on and replies; anything else ends the connection.
#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace kelvo {

class HandOverConnection : public QObject {
  Q_OBJECT

 public:
  // take: queues the files; false when too many are waiting already.
  using Taker = std::function<bool(const QStringList& files)>;

  // Takes the socket over; ends itself with it.
  HandOverConnection(QLocalSocket* socket, Taker take, QObject* parent = nullptr);

 private:
  void Read();
  void Drop();

  QLocalSocket* socket_;
  Taker take_;
  QByteArray received_;
  QTimer deadline_;
};

}  // namespace kelvo
