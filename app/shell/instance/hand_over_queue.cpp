/*
 * Opens handed-over files batch by batch from the event loop, never inside Add. HandleNext opens
 * one batch and schedules itself again until the queue is empty, then shows the failures gathered
 * on the way in one box. While a modal window is up, the queue waits for it to hide or be
 * destroyed. scheduled_ keeps a single call pending, and opening_ stops a nested event loop from
 * starting a second batch.
 */
#include "shell/instance/hand_over_queue.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMessageBox>

namespace kelvo {

namespace {

qsizetype Characters(const QStringList& files) {
  qsizetype characters = 0;
  for (const QString& file : files) characters += file.size();
  return characters;
}

// Some reasons name the file already ("Cannot open \"...\": ..."), some do not.
QString Described(const QString& path, const QString& reason) {
  const QString native = QDir::toNativeSeparators(path);
  return reason.contains(native) ? reason : native + QLatin1Char('\n') + reason;
}

}  // namespace

HandOverQueue::HandOverQueue(Opener open, QWidget* window)
    : QObject(window), open_(std::move(open)), window_(window) {}

bool HandOverQueue::Add(const QStringList& files) {
  const qsizetype characters = Characters(files);
  // A batch is taken or refused whole, so one answer holds for all its files.
  if (waiting_chars_ + characters > kMaxWaitingChars) return false;
  waiting_.push_back(files);
  waiting_chars_ += characters;
  Schedule();
  return true;
}

void HandOverQueue::Schedule() {
  if (scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(this, &HandOverQueue::HandleNext, Qt::QueuedConnection);
}

void HandOverQueue::HandleNext() {
  // Cleared first, so that a Schedule during this call can queue the next one.
  scheduled_ = false;
  // An open that shows a box of its own lets the queue's call come round again: the
  // outer call goes on once the box has gone.
  if (opening_) return;
  if (QWidget* modal = QApplication::activeModalWidget()) {
    WaitFor(modal);
    return;
  }
  if (waiting_.empty()) {
    if (failures_ > 0) ShowFailures();
    return;
  }
  const QStringList files = std::move(waiting_.front());
  waiting_.pop_front();
  // Has to take off exactly what Add put on, or the limit would drift.
  waiting_chars_ -= Characters(files);
  opening_ = true;
  for (const QString& file : files) {
    QString reason;
    if (open_(file, &reason)) continue;
    if (listed_failures_.size() < kMaxListedFailures) listed_failures_ << Described(file, reason);
    ++failures_;
  }
  opening_ = false;
  // Needed even after the last batch: the next round finds the queue empty and shows the failures.
  // It also makes up for rounds that returned early while opening_ was set.
  Schedule();
}

void HandOverQueue::WaitFor(QWidget* modal) {
  if (watched_ == modal) return;
  if (watched_) watched_->removeEventFilter(this);
  watched_ = modal;
  modal->installEventFilter(this);
  // Covers a window that goes without its hide being seen here. The unique connection prevents a
  // second link when the same window is watched again.
  connect(modal, &QObject::destroyed, this, &HandOverQueue::Schedule, Qt::UniqueConnection);
}

bool HandOverQueue::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_ && event->type() == QEvent::Hide) {
    watched_->removeEventFilter(this);
    watched_ = nullptr;
    // The call is queued, so the queue looks for a modal window again only after this event has
    // been handled.
    Schedule();
  }
  return QObject::eventFilter(watched, event);
}

void HandOverQueue::ShowFailures() {
  QString details = listed_failures_.join(QStringLiteral("\n\n"));
  // The list is capped but the count is not: three failures beyond kMaxListedFailures add "... and
  // 3 more."
  if (failures_ > listed_failures_.size())
    details += tr("\n\n... and %1 more.").arg(failures_ - listed_failures_.size());
  const QString text = failures_ == 1 ? tr("1 file could not be opened.")
                                      : tr("%1 files could not be opened.").arg(failures_);
  auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), text,
                              QMessageBox::Ok, window_);
  box->setInformativeText(details);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Reset before the box opens, so that later failures start a new count.
  listed_failures_.clear();
  failures_ = 0;
  // Its hide lets the queue go on.
  box->open();
  // This round finds the new box as the active modal window and starts to watch it.
  Schedule();
}

}  // namespace kelvo
