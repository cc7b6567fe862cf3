/*
 * Runs queued jobs in order on one worker thread while the Python thread that asked for each waits
 * for its end. Progress travels the other way: the work posts events into its job's list and the
 * waiting thread runs them. mutex_ guards the queue, ending_ and each job's events and done flag,
 * and changed_ wakes the waiters on both sides. The stop flag is atomic because it is read and set
 * without that mutex.
 */
#include "line_worker.h"

#include <chrono>
#include <optional>

#include <pybind11/pybind11.h>

#include "document/call_sequence.h"

namespace py = pybind11;

namespace qrv500::python {
namespace {

// How often a waiting caller looks for Ctrl-C: far below a transaction's time-out.
constexpr std::chrono::milliseconds kSignalCheck{20};

// The stop flag of the job that runs now, for the documents' call gate.
std::atomic<std::atomic<bool>*> running_stop{nullptr};

int StopGate() {
  const std::atomic<bool>* stop = running_stop.load();
  return stop && stop->load() ? kStoppedByCaller : 0;
}

}  // namespace

struct LineWorker::Job {
  Work work;
  std::atomic<bool> stop{false};
  bool done = false;  // under mutex_
  std::vector<Event> events;
  std::exception_ptr error;
};

LineWorker::LineWorker() : thread_([this] { Loop(); }) {}

LineWorker::~LineWorker() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void LineWorker::Loop() {
  documents::SetCallGate(StopGate);
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return ending_ || !queue_.empty(); });
      // The wait ends only for a queued job or for ending_, so an empty queue here means the
      // worker is to end.
      if (queue_.empty()) break;
      job = queue_.front();
      queue_.pop_front();
    }
    // A job stopped while still queued is not begun, but is marked done below so that its waiter
    // returns.
    if (!job->stop.load()) {
      running_stop.store(&job->stop);
      try {
        job->work([this, job](Event event) {
          {
            std::lock_guard lock(mutex_);
            job->events.push_back(std::move(event));
          }
          changed_.notify_all();
        });
      } catch (...) {
        job->error = std::current_exception();
      }
      // Cleared while job still keeps the flag alive, so the gate is not left with a pointer into
      // a freed job.
      running_stop.store(nullptr);
    }
    {
      std::lock_guard lock(mutex_);
      job->done = true;
    }
    changed_.notify_all();
  }
  documents::SetCallGate(nullptr);
}

void LineWorker::Queue(const std::shared_ptr<Job>& job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(job);
  }
  changed_.notify_all();
}

void LineWorker::Stop(Job& job) { job.stop.store(true); }

void LineWorker::RunQuietly(const std::function<void()>& work) {
  auto job = std::make_shared<Job>();
  // The reference to work stays valid because this call waits until the job is done.
  job->work = [&work](const Post&) { work(); };
  Queue(job);
  // A close from a finalizer may come without the GIL.
  std::optional<py::gil_scoped_release> release;
  if (PyGILState_Check()) release.emplace();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&job] { return job->done; });
  if (job->error) std::rethrow_exception(job->error);
}

void LineWorker::Run(const Work& work) {
  auto job = std::make_shared<Job>();
  job->work = work;
  Queue(job);
  std::exception_ptr raised;
  for (;;) {
    std::vector<Event> events;
    bool done = false;
    {
      // Declared before the lock, so that mutex_ is given up before the GIL is taken back. The
      // other order could deadlock with a thread that holds the GIL and wants mutex_.
      py::gil_scoped_release release;
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, kSignalCheck, [&job] { return job->done || !job->events.empty(); });
      // Taken under the same lock as done, so the round that sees done also has the events posted
      // before it.
      events.swap(job->events);
      done = job->done;
    }
    for (const Event& event : events) {
      // After the first exception the remaining events are dropped, but the loop still waits for
      // the job's end.
      if (raised) break;
      try {
        event();
      } catch (...) {
        raised = std::current_exception();
        Stop(*job);
      }
    }
    if (done) break;
    if (!raised && PyErr_CheckSignals() != 0) {
      try {
        throw py::error_already_set();
      } catch (...) {
        raised = std::current_exception();
      }
      Stop(*job);
    }
  }
  // The exception that stopped the job goes before the error that the stopped work may have ended
  // with.
  if (raised) std::rethrow_exception(raised);
  if (job->error) std::rethrow_exception(job->error);
}

}  // namespace qrv500::python
