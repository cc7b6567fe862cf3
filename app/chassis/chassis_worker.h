// The one thread that calls into the chassis libraries. They are not thread-safe and a
// transaction blocks for up to 2 s (an automatic zero for minutes), so the window hands
// every call to this worker, which runs them one at a time, in the order asked. Nothing
// here waits for a job: whoever must wait (a close) remembers its wish and acts on the
// worker's report that it is idle.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <string>

#include "chassis/chassis_line.h"

namespace kelvo {

class DocumentOwner;

class ChassisWorker : public QObject {
  Q_OBJECT

 public:
  // Lets a job show progress ("Channel 1 Automatic Zero In Progress"): the text reaches
  // the job's progress callback on the window's thread, in order, before the job's end.
  using Report = std::function<void(const QString& text)>;
  // Runs on the worker thread; returns the status code of the operation. A job holds
  // copies of what it needs, never a reference into a document the window may touch.
  using Job = std::function<int(const Report& report)>;
  using Progress = std::function<void(const QString& text)>;
  using Done = std::function<void(int status)>;

  explicit ChassisWorker(QObject* parent = nullptr);
  // Lets the queued jobs run to their end (the port's close at exit); their handlers are
  // dropped.
  ~ChassisWorker() override;

  // Queues job. owner is the document it works on (nullptr for the chassis alone, such as
  // the port or the diagnostics); what is the status bar's text while it runs. progress
  // and done run on the window's thread; they are dropped if context is destroyed first.
  // The job no longer counts as queued when done runs, so done may act (or close) at once.
  void Run(QObject* context, DocumentOwner* owner, const QString& what, Job job,
           Progress progress, Done done);
  // The same for a job with no progress to show.
  void Run(QObject* context, DocumentOwner* owner, const QString& what,
           std::function<int()> job, Done done);

  // Opens or closes the port: job gets the line as it is, with no reopen of a gone line
  // first.
  void RunOnPort(QObject* context, const QString& what, std::function<int(ChassisLine&)> job,
                 Done done);

  // Inside a done: why the line failed its job ("The device /dev/ttyUSB0 has gone."), to
  // show before the status text; empty when the line did not, and outside a done.
  const QString& LineNote() const { return line_note_; }

  // True from the first queued job until the last one has ended.
  bool IsBusy() const { return pending_ > 0; }
  // True while a job on owner is queued or running.
  bool IsBusyWith(const DocumentOwner* owner) const;

 signals:
  // busy: a job is queued or running; false is the report that the worker is idle.
  void busyChanged(bool busy);
  // what: the running job's text (empty when idle).
  void operationStarted(const QString& what);
  void ownerBusyChanged(kelvo::DocumentOwner* owner, bool busy);

 private:
  // A job with the note on its line.
  using LineJob = std::function<int(const Report& report, std::string& note)>;
  void Queue(QObject* context, DocumentOwner* owner, const QString& what, LineJob job,
             Progress progress, Done done);
  void Finished(DocumentOwner* owner);

  QThread thread_;
  QObject* runner_ = nullptr;  // lives on thread_
  ChassisLine line_;           // used on thread_ only
  QString line_note_;
  int pending_ = 0;
  QHash<const DocumentOwner*, int> pending_by_owner_;
};

}  // namespace kelvo
