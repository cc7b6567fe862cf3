#include "chassis/chassis_worker.h"

#include <QMetaObject>
#include <QPointer>

namespace kelvo {

ChassisWorker::ChassisWorker(QObject* parent) : QObject(parent), runner_(new QObject) {
  thread_.setObjectName("chassis");
  runner_->moveToThread(&thread_);
  thread_.start();
}

ChassisWorker::~ChassisWorker() {
  // Queued behind the jobs, so each of them still runs; what they post back to this
  // object is discarded with it.
  QMetaObject::invokeMethod(runner_, [this] { thread_.quit(); }, Qt::QueuedConnection);
  thread_.wait();
  delete runner_;
}

bool ChassisWorker::IsBusyWith(const DocumentOwner* owner) const {
  return pending_by_owner_.value(owner) > 0;
}

void ChassisWorker::Run(QObject* context, DocumentOwner* owner, const QString& what, Job job,
                        Progress progress, Done done) {
  Queue(context, owner, what,
        [this, job = std::move(job)](const Report& report, std::string& note) {
          return line_.Run([&job, &report] { return job(report); }, note);
        },
        std::move(progress), std::move(done));
}

void ChassisWorker::RunOnPort(QObject* context, const QString& what,
                              std::function<int(ChassisLine&)> job, Done done) {
  Queue(context, nullptr, what,
        [this, job = std::move(job)](const Report&, std::string&) { return job(line_); }, {},
        std::move(done));
}

void ChassisWorker::Queue(QObject* context, DocumentOwner* owner, const QString& what,
                          LineJob job, Progress progress, Done done) {
  if (pending_++ == 0) emit busyChanged(true);
  if (pending_by_owner_[owner]++ == 0 && owner) emit ownerBusyChanged(owner, true);

  QPointer<QObject> guard(context);
  QMetaObject::invokeMethod(runner_, [this, guard, owner, what, job = std::move(job),
                                      progress = std::move(progress),
                                      done = std::move(done)] {
    QMetaObject::invokeMethod(this, [this, what] { emit operationStarted(what); },
                              Qt::QueuedConnection);
    const Report report = [this, guard, progress](const QString& text) {
      QMetaObject::invokeMethod(
          this, [guard, progress, text] { if (guard && progress) progress(text); },
          Qt::QueuedConnection);
    };
    std::string note;
    const int status = job(report, note);
    QMetaObject::invokeMethod(
        this,
        [this, guard, owner, done, status, note = QString::fromStdString(note)] {
          Finished(owner);
          line_note_ = note;
          if (guard && done) done(status);
          line_note_.clear();
        },
        Qt::QueuedConnection);
  }, Qt::QueuedConnection);
}

void ChassisWorker::Run(QObject* context, DocumentOwner* owner, const QString& what,
                        std::function<int()> job, Done done) {
  Run(context, owner, what, [job = std::move(job)](const Report&) { return job(); }, {},
      std::move(done));
}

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
