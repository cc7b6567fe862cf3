/*
 * Carries jobs from the window's thread to one worker thread and their results back, both ways as
 * queued calls. Run, RunOnPort and RunRecorded share one path, Queue: it counts the job, posts it
 * to runner_, and posts the end back to this object, where Finished lowers the counts before done
 * is called. The counts, line_note_ and journal_ belong to the window's thread and line_ to the
 * worker's, so they need no lock. Record and RunAside post to the same runner_ but leave the
 * counts alone.
 */
#include "chassis/chassis_worker.h"

#include <QMetaObject>
#include <QPointer>

#include "status_messages.h"

namespace kelvo {

ChassisWorker::ChassisWorker(QObject* parent) : QObject(parent), runner_(new QObject) {
  thread_.setObjectName("chassis");
  // Qt refuses to move an object that has a parent, so runner_ is made without one and the
  // destructor must delete it.
  runner_->moveToThread(&thread_);
  thread_.start();
}

ChassisWorker::~ChassisWorker() {
  // Queued behind the jobs, so each of them still runs; what they post back to this
  // object is discarded with it.
  QMetaObject::invokeMethod(runner_, [this] { thread_.quit(); }, Qt::QueuedConnection);
  thread_.wait();
  // The thread has ended by now, so no event can still reach runner_.
  delete runner_;
}

bool ChassisWorker::IsBusyWith(const DocumentOwner* owner) const {
  return pending_by_owner_.value(owner) > 0;
}

void ChassisWorker::Run(QObject* context, DocumentOwner* owner, const QString& what, Job job,
                        Progress progress, Done done) {
  // After a reopen line_.Run may call the job a second time, so a job must bear being repeated
  // from its start.
  Queue(context, owner, what,
        [this, job = std::move(job)](const Report& report, std::string& note, JournalNote&) {
          return line_.Run([&job, &report] { return job(report); }, note);
        },
        std::move(progress), std::move(done));
}

void ChassisWorker::RunOnPort(QObject* context, const QString& what,
                              std::function<int(ChassisLine&)> job, Done done) {
  // The note stays empty on this path, so OutcomeText inside done gives the plain status text.
  Queue(context, nullptr, what,
        [this, job = std::move(job)](const Report&, std::string&, JournalNote&) { return job(line_); }, {},
        std::move(done));
}

void ChassisWorker::Queue(QObject* context, DocumentOwner* owner, const QString& what,
                          LineJob job, Progress progress, Done done) {
  // Counted before the job is posted, so IsBusy is true as soon as the call returns. With two jobs
  // queued, the step from 0 to 1 signals and the step from 1 to 2 is silent.
  if (pending_++ == 0) emit busyChanged(true);
  if (pending_by_owner_[owner]++ == 0 && owner) emit ownerBusyChanged(owner, true);

  // Becomes null when context is destroyed. It is tested only in the calls posted back to this
  // object's thread; a test on the worker could be outdated at once.
  QPointer<QObject> guard(context);
  QMetaObject::invokeMethod(runner_, [this, guard, owner, what, job = std::move(job),
                                      progress = std::move(progress),
                                      done = std::move(done)] {
    QMetaObject::invokeMethod(this, [this, what] { emit operationStarted(what); },
                              Qt::QueuedConnection);
    // Progress and the job's end are posted from the same thread to the same receiver, so Qt
    // delivers them in the order posted.
    const Report report = [this, guard, progress](const QString& text) {
      QMetaObject::invokeMethod(
          this, [guard, progress, text] { if (guard && progress) progress(text); },
          Qt::QueuedConnection);
    };
    std::string note;
    JournalNote journal;
    const int status = job(report, note, journal);
    QMetaObject::invokeMethod(
        this,
        [this, guard, owner, done, status, note = QString::fromStdString(note), journal] {
          // busyChanged(false) can thus come before done; a done that queues a follow-up job makes
          // the worker busy anew.
          Finished(owner);
          if (!journal.failure.empty()) emit journalFailed(QString::fromStdString(journal.failure));
          if (!journal.refusal.empty()) {
            if (guard) emit journalRefused(guard, QString::fromStdString(journal.refusal));
            return;
          }
          // Set just for the call of done, so that the note of one job does not colour the outcome
          // text of another.
          line_note_ = note;
          if (guard && done) done(status);
          line_note_.clear();
        },
        Qt::QueuedConnection);
  }, Qt::QueuedConnection);
}

QString ChassisWorker::OutcomeText(int status) const {
  return line_note_.isEmpty() ? QString::fromStdString(qrv500::documents::StatusText(status)) : line_note_;
}

void ChassisWorker::Run(QObject* context, DocumentOwner* owner, const QString& what,
                        std::function<int()> job, Done done) {
  Run(context, owner, what, [job = std::move(job)](const Report&) { return job(); }, {},
      std::move(done));
}

void ChassisWorker::SetJournal(std::shared_ptr<const qrv500::journal::JournalWriter> journal) {
  journal_ = std::move(journal);
}

void ChassisWorker::RunRecorded(QObject* context, DocumentOwner* owner, const QString& what,
                                qrv500::journal::Operation entry, RecordedJob job, Progress progress,
                                Done done) {
  // The captured journal_ keeps the writer alive until the job has run, even if SetJournal
  // replaces it meanwhile.
  Queue(context, owner, what,
        [this, journal = journal_, entry = std::move(entry), job = std::move(job)](
            const Report& report, std::string& note, JournalNote& said) mutable {
          if (journal) said.refusal = journal->Refusal();
          // Nothing has touched the line yet. The OK status is not seen by the caller, since a
          // refusal makes Queue's handler return before done.
          if (!said.refusal.empty()) return qrv500::kStatusOk;
          // Taken when the job's turn comes, so time spent in the queue does not count, and a port
          // change queued earlier already shows in the device and index.
          entry.start = qrv500::journal::UtcNow();
          entry.device = line_.Device();
          entry.com_index = line_.Port();
          // An automatic zero is not started over: a calibration may still run on the module.
          const auto if_gone = entry.operation == qrv500::journal::kAutoZero ? ChassisLine::IfGone::kTell
                                                                             : ChassisLine::IfGone::kRunAgain;
          // On a second run the job gets the same entry, with what its first run wrote in it.
          entry.status = line_.Run([&] { return job(report, entry); }, note, if_gone);
          // A text set by the job wins, then the line's note, then the general text of the status.
          if (entry.status_text.empty())
            entry.status_text = note.empty() ? qrv500::documents::StatusText(entry.status) : note;
          if (journal) said.failure = journal->Record(entry);
          return entry.status;
        },
        std::move(progress), std::move(done));
}

void ChassisWorker::Record(qrv500::journal::Operation entry) {
  if (!journal_) return;
  // Not a job: the chassis is not busy for it, and no command waits on it.
  QMetaObject::invokeMethod(runner_, [this, journal = journal_, entry = std::move(entry)]() mutable {
    // A start given by the caller is kept; otherwise it is the time the worker gets here, after
    // the jobs queued earlier.
    if (entry.start.empty()) entry.start = qrv500::journal::UtcNow();
    const std::string failure = journal->Record(entry);
    if (failure.empty()) return;
    QMetaObject::invokeMethod(this, [this, message = QString::fromStdString(failure)] { emit journalFailed(message); },
                              Qt::QueuedConnection);
  }, Qt::QueuedConnection);
}

// job runs even if context has gone by then; only the function it returns is dropped.
void ChassisWorker::RunAside(QObject* context, std::function<std::function<void()>()> job) {
  QPointer<QObject> guard(context);
  QMetaObject::invokeMethod(runner_, [this, guard, job = std::move(job)] {
    std::function<void()> then = job();
    QMetaObject::invokeMethod(this, [guard, then = std::move(then)] { if (guard && then) then(); },
                              Qt::QueuedConnection);
  }, Qt::QueuedConnection);
}

// An owner's entry is removed at zero, so the hash keeps no pointers to documents without jobs.
// While ownerBusyChanged is emitted, IsBusy still returns true, because pending_ is lowered after
// it.
void ChassisWorker::Finished(DocumentOwner* owner) {
  if (--pending_by_owner_[owner] == 0) {
    pending_by_owner_.remove(owner);
    if (owner) emit ownerBusyChanged(owner, false);
  }
  if (--pending_ == 0) {
    emit operationStarted(QString());
    emit busyChanged(false);
  }
}

}  // namespace kelvo
