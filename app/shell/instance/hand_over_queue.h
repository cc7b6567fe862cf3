// Files to open that come while the user may be busy: handed over by later starts,
// dropped, or given with --open. They are opened one batch at a time from the event
// loop, never while a modal box is up (so never from inside one's own event loop), and
// what fails is told in one box, opened without a loop of its own.
#pragma once

#include <QPointer>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>

namespace kelvo {

class HandOverQueue : public QObject {
  Q_OBJECT

 public:
  // Opens one file; false with the reason (one or more lines) when it does not open.
  using Opener = std::function<bool(const QString& path, QString* reason)>;

  // window: the parent of the box that tells what failed.
  HandOverQueue(Opener open, QWidget* window);

  // false (and nothing queued) when too much waits already.
  bool Add(const QStringList& files);

  static constexpr qsizetype kMaxWaitingChars = qsizetype{1} << 22;
  // The box names this many failures and counts the rest.
  static constexpr qsizetype kMaxListedFailures = 20;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Schedule();
  void HandleNext();
  void WaitFor(QWidget* modal);
  void ShowFailures();

  Opener open_;
  QPointer<QWidget> window_;
  std::deque<QStringList> waiting_;
  qsizetype waiting_chars_ = 0;
  QStringList listed_failures_;
  qsizetype failures_ = 0;
  bool scheduled_ = false;
  bool opening_ = false;
  QPointer<QWidget> watched_;
};

}  // namespace kelvo
