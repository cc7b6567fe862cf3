// One kelvo500 per user and display: a later start hands its files to the running one
// and ends, so that two never fight for the serial port. The running one holds a lock
// for its whole life; a start that gets the lock is the running one.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "shell/instance/hand_over_connection.h"
#include "shell/instance/instance_place.h"

namespace kelvo {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Outcome {
    kRun,         // this start is the program (listening, unless message says why not)
    kHandedOver,  // the running one took the files: end with status 0
    kFailed,      // the running one did not take them: end with status 1
  };
  struct Start {
    Outcome outcome = Outcome::kRun;
    QString message;  // one line for standard error, or empty
  };

  // place: nullopt where no private folder could be had; the program then runs alone.
  explicit SingleInstance(std::optional<InstancePlace> place = FindInstancePlace(),
                          QObject* parent = nullptr);
  ~SingleInstance() override;

  // Hands files (possibly none) to the running kelvo500, or becomes it. taken: the
  // outcome of an InstanceLockAttempt at this place's lock; null: the lock is tried here.
  Start HandToRunning(const QStringList& files, std::unique_ptr<QLockFile> taken = nullptr);
  // The exit status of a start that ends here: 0 handed over, 1 failed; nullopt: it runs.
  static std::optional<int> EndingStatus(const Start& start);

  // Where the files of later starts go; false from take makes the start give up.
  void SetTaker(HandOverConnection::Taker take) { take_ = std::move(take); }
  // Later starts then find a program that does not answer, until this one has ended.
  void StopListening();

 private:
  Start Listen();
  // Each message on a connection of its own, until one is not taken.
  Start Send(const QList<QByteArray>& messages);
  Start SendOne(const QByteArray& message, qint64 holder);
  void Accept();

  std::optional<InstancePlace> place_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
  HandOverConnection::Taker take_;
};

}  // namespace kelvo
