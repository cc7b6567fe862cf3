/*
 * Decides whether this start becomes the running program or passes its files on. HandToRunning
 * tries the lock: with it, Listen opens the server and Accept wraps later connections in
 * HandOverConnection objects; without it, Send and SendOne carry the messages over blocking
 * sockets and turn a one-byte reply into an outcome. A start that listens keeps lock_ until it is
 * destroyed, while a sender drops its own before connecting.
 */
#include "shell/instance/single_instance.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

#include "shell/instance/hand_over_message.h"
#include "shell/instance/instance_lock.h"
#include "shell/instance/peer_credentials.h"

namespace kelvo {

namespace {

// The running one replies once it has queued the files, at once unless it is stuck.
constexpr int kReplyTimeoutMs = 2000;
// While two start at the same moment, the one with the lock is about to listen.
constexpr int kRetryConnectMs = 20;

constexpr char kHandedOver[] = "kelvo500 is already running on this display; the files were handed to it";

QString NotAnswering(qint64 pid) {
  return QStringLiteral("kelvo500: a kelvo500 (pid %1) is running on this display but not answering; "
                        "the files were not handed to it").arg(pid);
}

}  // namespace

// Until SetTaker is called the taker refuses all files, so a connection accepted early meets a
// callable function and not an empty one.
SingleInstance::SingleInstance(std::optional<InstancePlace> place, QObject* parent)
    : QObject(parent), place_(std::move(place)), take_([](const QStringList&) { return false; }) {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

// Deletes the connections here, while the members still exist; left to ~QObject, they would go
// only after server_ and take_.
SingleInstance::~SingleInstance() { StopListening(); }

SingleInstance::Start SingleInstance::HandToRunning(const QStringList& files, std::unique_ptr<QLockFile> taken) {
  if (!place_)
    return {Outcome::kRun, QStringLiteral("kelvo500: no folder of this user's own to meet later starts "
                                          "in; running on its own")};
  lock_ = taken ? std::move(taken) : TryInstanceLock(place_->lock);
  if (lock_->isLocked()) return Listen();
  // LockFailedError means another process holds the lock. Other errors mean that no lock can be
  // had here at all, so this start runs without listening.
  if (lock_->error() != QLockFile::LockFailedError) {
    lock_.reset();
    return {Outcome::kRun, QStringLiteral("kelvo500: cannot lock %1; running on its own").arg(place_->lock)};
  }
  QStringList refused;
  for (const QString& file : files)
    if (!hand_over::Carries(file))
      refused << QStringLiteral("kelvo500: not opening %1: not an absolute name of at most %2 bytes")
                     .arg(file)
                     .arg(hand_over::kMaxPathBytes);
  Start sent = Send(hand_over::EncodeAll(files));
  // A refused name does not change the outcome, which is that of Send. Two refused names give
  // three lines, with the result of the sending last.
  if (!refused.isEmpty()) sent.message = (refused << sent.message).join(QLatin1Char('\n'));
  return sent;
}

std::optional<int> SingleInstance::EndingStatus(const Start& start) {
  switch (start.outcome) {
    case Outcome::kHandedOver:
      return 0;
    case Outcome::kFailed:
      return 1;
    case Outcome::kRun:
      break;
  }
  return std::nullopt;
}

// Called only with the lock held, which is what permits removing the socket: no running program
// can own it then, and a leftover file would make listen() fail. If listening still fails, the
// lock is kept and the program runs.
SingleInstance::Start SingleInstance::Listen() {
  // Whatever socket is left belongs to a program that has ended.
  QLocalServer::removeServer(place_->socket);
  // Has to come before listen(), which applies the access rights as it creates the socket.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(place_->socket))
    return {Outcome::kRun, QStringLiteral("kelvo500: cannot listen at %1 (%2); later starts will not hand "
                                          "their files to this one").arg(place_->socket, server_.errorString())};
  return {};
}

SingleInstance::Start SingleInstance::Send(const QList<QByteArray>& messages) {
  qint64 holder = 0;
  QString host, application;
  // The pid has to be read before the lock object goes. It stays 0 if the lock file tells nothing.
  lock_->getLockInfo(&holder, &host, &application);
  lock_.reset();
  Start sent;
  // Stops at the first message not taken. If the third of four fails, the first two stay queued in
  // the running program and the fourth is not sent.
  for (const QByteArray& message : messages)
    if ((sent = SendOne(message, holder)).outcome != Outcome::kHandedOver) break;
  return sent;
}

SingleInstance::Start SingleInstance::SendOne(const QByteArray& message, qint64 holder) {
  // One deadline covers connecting, writing and the reply together, so a message costs about two
  // seconds at most.
  const QDeadlineTimer deadline(kReplyTimeoutMs);
  QLocalSocket socket;
  for (;;) {
    socket.connectToServer(place_->socket);
    if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) break;
    if (deadline.hasExpired()) return {Outcome::kFailed, NotAnswering(holder)};
    // A missing or refusing socket fails at once, so without this pause the loop would spin until
    // the deadline.
    QThread::msleep(kRetryConnectMs);
  }
  // Checked before anything is written, so that no file name reaches another user's program.
  const auto peer = PeerCredentialsOf(socket.socketDescriptor());
  if (!peer || peer->uid != ::geteuid())
    return {Outcome::kRun, QStringLiteral("kelvo500: the program listening at %1 is not this user's; "
                                          "running on its own").arg(place_->socket)};
  socket.write(message);
  while (socket.bytesAvailable() == 0 && !deadline.hasExpired() &&
         socket.state() == QLocalSocket::ConnectedState) {
    if (socket.bytesToWrite() > 0)
      socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
    else
      socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
  }
  char reply = 0;
  // No byte came before the deadline or the disconnect. The pid named is now the kernel's, not the
  // one from the lock file.
  if (!socket.getChar(&reply)) return {Outcome::kFailed, NotAnswering(peer->pid)};
  if (reply == hand_over::kQueued) return {Outcome::kHandedOver, QString::fromLatin1(kHandedOver)};
  if (reply == hand_over::kBusy)
    return {Outcome::kFailed, QStringLiteral("kelvo500: the kelvo500 running on this display (pid %1) has too "
                                             "many files waiting to open; the files were not handed to it")
                                  .arg(peer->pid)};
  return {Outcome::kFailed, NotAnswering(peer->pid)};
}

// Keeps lock_, so later starts still cannot become the running program.
void SingleInstance::StopListening() {
  server_.close();
  qDeleteAll(findChildren<HandOverConnection*>(Qt::FindDirectChildrenOnly));
}

void SingleInstance::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) new HandOverConnection(socket, take_, this);
}

}  // namespace kelvo
