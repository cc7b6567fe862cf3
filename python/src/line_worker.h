// The one thread that makes every library call of an open line, and the wait of the
// Python thread that asked for a call: without the GIL, so that the script's other
// threads run, and waking often enough to take Ctrl-C and hand over progress.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qrv500::python {

// What every driver call of a stopped job returns: no status of the system has it.
inline constexpr int kStoppedByCaller = -1000;

class LineWorker {
 public:
  // Something to do on the calling thread, with the GIL: a progress report.
  using Event = std::function<void()>;
  using Post = std::function<void(Event)>;
  using Work = std::function<void(const Post& post)>;

  LineWorker();
  // Runs the jobs still queued, then ends the thread.
  ~LineWorker();
  LineWorker(const LineWorker&) = delete;
  LineWorker& operator=(const LineWorker&) = delete;

  // Runs work on the worker and waits for its end, with the GIL released while waiting;
  // the caller holds the GIL. Ctrl-C, or an exception of an event, stops the work at its
  // next driver call (each returns kStoppedByCaller) and is raised after the work has
  // ended, so that no answer is left on the line. An exception of work is raised here.
  void Run(const Work& work);

  // Runs work on the worker and waits for it, without the GIL and deaf to Ctrl-C: for
  // the close, which must happen.
  void RunQuietly(const std::function<void()>& work);

 private:
  struct Job;

  void Loop();
  void Queue(const std::shared_ptr<Job>& job);
  void Stop(Job& job);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Job>> queue_;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace qrv500::python
