/*
 * Lets one process own the socket and turns later starts into its clients. HandToRunning tries
 * Send first and listens only when that fails; in the listening process a connection then passes
 * through Accept and Read and comes out as openRequested. The file list travels as one QDataStream
 * value.
 */
#include "shell/single_instance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace kelvo {

namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kWriteTimeoutMs = 5000;

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

QString SingleInstance::DefaultName() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
      .filePath(QStringLiteral("kelvo500.socket"));
}

bool SingleInstance::HandToRunning(const QStringList& files) {
  // Two starts at the same moment: one listens, the other hands over.
  QLockFile lock(name_ + QStringLiteral(".lock"));
  // Held until return, so a start that waits here tries Send only after the earlier one has
  // finished its own attempt to listen.
  lock.lock();
  if (Send(files)) return true;
  // No one answered: what is left is a socket of a program that has ended.
  QLocalServer::removeServer(name_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  server_.listen(name_);
  return false;
}

bool SingleInstance::Send(const QStringList& files) {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  QByteArray message;
  QDataStream out(&message, QIODevice::WriteOnly);
  out << files;
  socket.write(message);
  // waitForBytesWritten also returns false when nothing is left to write, so an empty buffer
  // counts as sent.
  const bool written = socket.waitForBytesWritten(kWriteTimeoutMs) || socket.bytesToWrite() == 0;
  socket.disconnectFromServer();
  return written;
}

void SingleInstance::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    // Bytes that came before the connect above may raise no further readyRead.
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void SingleInstance::Read(QLocalSocket* socket) {
  QDataStream in(socket);
  // Lets a list that is still incomplete be put back, so the next readyRead decodes it from the
  // start.
  in.startTransaction();
  QStringList files;
  in >> files;
  if (!in.commitTransaction()) return;  // the rest is still on its way
  socket->disconnectFromServer();
  emit openRequested(files);
}

}  // namespace kelvo
