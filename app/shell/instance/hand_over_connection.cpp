/*
 * Gathers one message from a local socket over as many reads as it takes, passes its files to the
 * callback and answers with one byte. The deadline timer is also the state: while it runs the
 * message is awaited, and once it stops Read does nothing more. The object deletes itself when the
 * socket disconnects or the connection is dropped.
 */
#include "shell/instance/hand_over_connection.h"

#include "shell/instance/hand_over_message.h"
#include "shell/instance/peer_credentials.h"

namespace kelvo {

namespace {

// A later start sends its whole message at once; one that takes longer has failed.
constexpr int kMessageTimeoutMs = 1000;

}  // namespace

HandOverConnection::HandOverConnection(QLocalSocket* socket, Taker take, QObject* parent)
    : QObject(parent), socket_(socket), take_(std::move(take)) {
  socket_->setParent(this);
  // One byte above the largest message, so that one that is too long is seen as such and not cut
  // to a size that looks complete.
  socket_->setReadBufferSize(hand_over::kMaxMessageBytes + 1);
  connect(socket_, &QLocalSocket::disconnected, this, &QObject::deleteLater);
  connect(socket_, &QLocalSocket::readyRead, this, &HandOverConnection::Read);
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, &HandOverConnection::Drop);
  // Comes before the first read, so nothing from a refused peer reaches the parser.
  if (!PeerIsThisUser(socket_->socketDescriptor())) {
    Drop();
    return;
  }
  deadline_.start(kMessageTimeoutMs);
  // Bytes that arrived before readyRead was connected would cause no signal of their own.
  Read();
}

void HandOverConnection::Read() {
  if (!deadline_.isActive()) return;  // replied or dropped already
  const qsizetype room = hand_over::kMaxMessageBytes + 1 - received_.size();
  received_ += socket_->read(room);
  QStringList files;
  switch (hand_over::ParseMessage(received_, &files)) {
    case hand_over::Parse::kIncomplete:
      return;
    case hand_over::Parse::kCorrupt:
      Drop();
      return;
    case hand_over::Parse::kComplete:
      deadline_.stop();
      socket_->write(QByteArray(1, take_(files) ? hand_over::kQueued : hand_over::kBusy));
      // Leaves once the reply is out.
      socket_->disconnectFromServer();
      return;
  }
}

void HandOverConnection::Drop() {
  deadline_.stop();
  socket_->abort();
  // abort emits disconnected only if the socket was still connected, so deletion is asked for here
  // too; a second request changes nothing.
  deleteLater();
}

}  // namespace kelvo
