// The one thread that calls into the chassis libraries. They are not thread-safe and a
// transaction blocks for up to 2 s (an automatic zero for minutes), so the window hands
// every call to this worker, which runs them one at a time, in the order asked.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>

namespace kelvo {

class DocumentOwner;

class ChassisWorker : public QObject {
  Q_OBJECT

 public:
  // Lets a job show progress ("Channel 1 Automatic Zero In Progress"): the text reaches
  // the job's progress callback on the window's thread, in order, before the job's end.
  using Report = std::function<void(const QString& text)>;
  // Runs on the worker thread; returns the status code of the operation.
  using Job = std::function<int(const Report& report)>;
  using Progress = std::function<void(const QString& text)>;
  using Done = std::function<void(int status)>;

  explicit ChassisWorker(QObject* parent = nullptr);
  ~ChassisWorker() override;  // waits for the running job

  // Queues job. owner is the document it works on (nullptr for the chassis alone, such as
  // the port or the diagnostics); what is the status bar's text while it runs. progress
  // and done run on the window's thread; they are dropped if context is destroyed first.
  void Run(QObject* context, DocumentOwner* owner, const QString& what, Job job,
           Progress progress, Done done);
  // The same for a job with no progress to show.
  void Run(QObject* context, DocumentOwner* owner, const QString& what,
           std::function<int()> job, Done done);

  // True from the first queued job until the last one has ended.
  bool IsBusy() const { return pending_ > 0; }
  // True while a job on owner is queued or running; a job's done runs once it no longer
  // counts here.
  bool IsBusyWith(const DocumentOwner* owner) const;

  // Runs the event loop until every queued job has ended (closing a busy document or
  // the program waits for its operation).
  void WaitUntilIdle();

 signals:
  // busy: a job is queued or running. what: the running job's text (empty when idle).
  void busyChanged(bool busy);
  void operationStarted(const QString& what);
  void ownerBusyChanged(kelvo::DocumentOwner* owner, bool busy);

 private:
  void FinishedWith(DocumentOwner* owner);
  void Finished();

  QThread thread_;
  QObject* runner_ = nullptr;  // lives on thread_
  int pending_ = 0;
  QHash<const DocumentOwner*, int> pending_by_owner_;
};

}  // namespace kelvo
