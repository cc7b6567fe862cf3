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
#include <memory>
#include <string>
#include <type_traits>

#include "chassis/chassis_line.h"
#include "journal_writer.h"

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

  // The journal that the jobs queued from now on record in; nullptr for none.
  void SetJournal(std::shared_ptr<const qrv500::journal::JournalWriter> journal);

  // A job whose operation the journal records: entry holds what is known before it runs
  // (operation, command, address, model, document); the job adds what it found
  // (settings, changed fields, a status text of its own) on the worker's thread. The
  // worker adds the times, the line and the status. A required journal that cannot be
  // written keeps the job from running: done is dropped and journalRefused tells why.
  using RecordedJob = std::function<int(const Report& report, qrv500::journal::Operation& entry)>;
  void RunRecorded(QObject* context, DocumentOwner* owner, const QString& what,
                   qrv500::journal::Operation entry, RecordedJob job, Progress progress, Done done);
  // Records an operation on a document alone (a Same command), on the worker's thread.
  void Record(qrv500::journal::Operation entry);

  // Runs job on the worker's thread outside the queue of chassis jobs (it touches no
  // module, such as a read of the journal), then what it returns on the window's thread,
  // unless context has gone.
  void RunAside(QObject* context, std::function<std::function<void()>()> job);
  template <class Context>
  void RunAside(Context* context, std::type_identity_t<std::function<std::function<void(Context&)>()>> job) {
    RunAside(static_cast<QObject*>(context), [context, job = std::move(job)]() -> std::function<void()> {
      return [context, then = job()] { then(*context); };
    });
  }

  // Opens or closes the port: job gets the line as it is, with no reopen of a gone line
  // first.
  void RunOnPort(QObject* context, const QString& what, std::function<int(ChassisLine&)> job,
                 Done done);

  // Inside a done: how its job ended, to show as the operation's outcome: the text of
  // status, or, when the line itself failed the job, why ("The device /dev/ttyUSB0 has
  // gone."). Outside a done, the text of status.
  QString OutcomeText(int status) const;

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
  // The journal could not be written; the operation ran.
  void journalFailed(const QString& message);
  // A required journal could not be written: the job of context did not run.
  void journalRefused(QObject* context, const QString& message);

 private:
  // What a job's journal said: why it refused the job, or why the record failed.
  struct JournalNote {
    std::string refusal;
    std::string failure;
  };
  // A job with the note on its line.
  using LineJob = std::function<int(const Report& report, std::string& note, JournalNote& journal)>;
  void Queue(QObject* context, DocumentOwner* owner, const QString& what, LineJob job,
             Progress progress, Done done);
  void Finished(DocumentOwner* owner);

  QThread thread_;
  QObject* runner_ = nullptr;  // lives on thread_
  ChassisLine line_;           // used on thread_ only
  QString line_note_;
  int pending_ = 0;
  QHash<const DocumentOwner*, int> pending_by_owner_;
  std::shared_ptr<const qrv500::journal::JournalWriter> journal_;
};

}  // namespace kelvo
