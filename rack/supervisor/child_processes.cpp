/*
 * Runs the processes from a single poll loop. Each turn starts processes while there is room,
 * waits for output, a signal or a deadline, reads what came, and then checks for silence and exit.
 * A Running takes one process through three states: output open, output closed but exit not
 * collected, and collected. The signal handler only writes to a pipe that the loop polls, so the
 * stopping is done in the loop and not in the handler. The first fault found for a process is the
 * one reported.
 */
#include "supervisor/child_processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "unique_fd.h"

extern char** environ;

namespace qrv500::cli {
namespace {

using sim::UniqueFd;
using Clock = std::chrono::steady_clock;

// After its output has ended or it was asked to stop, a process gets this long to exit.
constexpr std::chrono::milliseconds kExitGrace{5000};
constexpr std::size_t kReadChunk = 16 * 1024;

// The write end of the pipe that SIGINT and SIGTERM write to while the run lasts.
int g_interrupt_write = -1;

// write is one of the calls allowed in a signal handler. What the byte holds does not matter, only
// that poll wakes.
void OnInterrupt(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_interrupt_write, &byte, 1);
}

// SIGINT and SIGTERM reach the run's pipe, and a process that dies before it read its
// input is a failed write rather than SIGPIPE, until the run ends.
class InterruptWatch {
 public:
  InterruptWatch() {
    int fds[2];
    // Non-blocking at both ends: Drain reads until nothing is left, and a handler must not hang on
    // a full pipe.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      read_.Reset(fds[0]);
      write_.Reset(fds[1]);
    }
    // Set before the handlers are installed, so that the first signal already finds the pipe.
    g_interrupt_write = write_.Get();
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &old_int_);
    ::sigaction(SIGTERM, &action, &old_term_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &old_pipe_);
  }
  ~InterruptWatch() {
    ::sigaction(SIGINT, &old_int_, nullptr);
    ::sigaction(SIGTERM, &old_term_, nullptr);
    ::sigaction(SIGPIPE, &old_pipe_, nullptr);
    g_interrupt_write = -1;
  }
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  int Fd() const { return read_.Get(); }
  bool Drain() const {
    char bytes[64];
    bool any = false;
    while (::read(read_.Get(), bytes, sizeof bytes) > 0) any = true;
    return any;
  }

 private:
  UniqueFd read_;
  UniqueFd write_;
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
  struct sigaction old_pipe_ {};
};

class Running {
 public:
  Running(std::size_t index, const ReportLimits& limits) : index_(index), limits_(limits) {}

  // Empty on success, else why the process could not be started.
  std::string Start(const ChildProcess& process) {
    // Both pipes close on exec, so the process does not inherit the tool's ends; dup2 clears that
    // flag on the copies that become its standard input and output.
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0) return std::strerror(errno);
    UniqueFd input_read(input[0]), input_write(input[1]);
    if (::pipe2(output, O_CLOEXEC) != 0) return std::strerror(errno);
    UniqueFd output_read(output[0]), output_write(output[1]);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input_read.Get(), STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, output_write.Get(), STDOUT_FILENO);
    std::vector<char*> argv;
    for (const auto& argument : process.command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      // The value of pid_ is unspecified after a failed spawn; -1 makes Ended() true, so that it
      // takes no place and is never signalled.
      pid_ = -1;
      return "cannot start " + process.command[0] + ": " + std::strerror(rc);
    }
    // The process has its own copies. If the tool kept the output's write end, Read would never
    // see the end of the output.
    input_read.Reset();
    output_write.Reset();
    output_ = std::move(output_read);
    last_heard_ = Clock::now();
    // input_write closes when Start returns, which gives the process the end of its input.
    WriteInput(input_write.Get(), process.input);
    return {};
  }

  int OutputFd() const { return output_.Get(); }
  bool Ended() const { return pid_ < 0; }
  const std::string& Fault() const { return fault_; }

  // Reads what is there and hands on each whole event.
  void Read(const ReportSink& on_event) {
    char chunk[kReadChunk];
    const ssize_t count = ::read(output_.Get(), chunk, sizeof chunk);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) {
      if (!pending_.empty()) Stop("ended in the middle of a report line");
      output_.Reset();
      exit_deadline_ = Clock::now() + kExitGrace;
      return;
    }
    last_heard_ = Clock::now();
    total_ += static_cast<std::size_t>(count);
    if (total_ > limits_.max_report_bytes) return Stop("wrote more than a report holds");
    pending_.append(chunk, static_cast<std::size_t>(count));
    for (std::size_t end; output_.Valid() && (end = pending_.find('\n')) != std::string::npos;) {
      const std::string text = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (text.size() > limits_.max_event_bytes) return Stop("wrote a report line too long");
      const auto event = ReportEventFromText(text);
      if (!event) return Stop("wrote what is no report");
      if (!on_event(index_, *event)) return Stop("reported what it was not asked");
    }
    // What is left has no newline yet. Without this check a line that never ends would be kept up
    // to max_report_bytes.
    if (pending_.size() > limits_.max_event_bytes) Stop("wrote a report line too long");
  }

  // Ends the process, as the user asked, with fault set to why.
  void Stop(const std::string& why) {
    // Only the first call acts, so a process gets one SIGTERM and later calls do not push its exit
    // deadline back.
    if (pid_ < 0 || stopping_) return;
    if (fault_.empty()) fault_ = why;
    ::kill(pid_, SIGTERM);
    stopping_ = true;
    // A closed output takes the process out of the poll set and lets Reap begin, which waits for
    // that.
    output_.Reset();
    exit_deadline_ = Clock::now() + kExitGrace;
  }

  // Collects the process once it has exited; kills one that overstays.
  void Reap() {
    if (pid_ < 0 || output_.Valid()) return;
    int status = 0;
    // 0 means it still runs. WNOHANG keeps one slow exit from holding up the others.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == 0) {
      if (Clock::now() < exit_deadline_) return;
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      if (fault_.empty()) fault_ = "did not end in time";
    } else if (fault_.empty() && WIFSIGNALED(status)) {
      // Reached only with no fault set, so the SIGTERM that Stop sent is not reported as signal 15
      // in place of its reason.
      fault_ = "ended by signal " + std::to_string(WTERMSIG(status));
    } else if (fault_.empty() && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      fault_ = "ended with status " + std::to_string(WEXITSTATUS(status));
    }
    pid_ = -1;
  }

  void CheckSilence() {
    if (output_.Valid() && Clock::now() - last_heard_ > limits_.max_silence)
      Stop("said nothing for too long");
  }

  // How long poll may wait for this process's sake.
  Clock::time_point NextDeadline() const {
    return output_.Valid() ? last_heard_ + limits_.max_silence : exit_deadline_;
  }

 private:
  static void WriteInput(int fd, const std::string& input) {
    for (std::size_t sent = 0; sent < input.size();) {
      const ssize_t count = ::write(fd, input.data() + sent, input.size() - sent);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return;  // it has gone; its end tells why
      sent += static_cast<std::size_t>(count);
    }
  }

  const std::size_t index_;
  const ReportLimits& limits_;
  pid_t pid_ = -1;
  UniqueFd output_;
  std::string pending_;
  std::size_t total_ = 0;
  bool stopping_ = false;
  std::string fault_;
  Clock::time_point last_heard_{};
  Clock::time_point exit_deadline_{};
};

int PollTimeout(const std::vector<std::unique_ptr<Running>>& running) {
  std::optional<Clock::time_point> next;
  for (const auto& process : running) {
    if (!process || process->Ended()) continue;
    const auto deadline = process->NextDeadline();
    next = next ? std::min(*next, deadline) : deadline;
  }
  if (!next) return -1;
  // The cast drops part of a millisecond, so 0.4 ms left would give 0 and a busy loop; the 1 added
  // below rounds up. The clamp caps 60000 at 100 and turns a deadline already past into 0.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*next - Clock::now()).count();
  // A process past its output is asked again soon, for its exit comes without a signal.
  return static_cast<int>(std::clamp<long long>(left + 1, 0, 100));
}

}  // namespace

SupervisionOutcome SuperviseChildren(const std::vector<ChildProcess>& processes, std::size_t at_once,
                                const ReportSink& on_event, const ReportLimits& limits) {
  SupervisionOutcome outcome;
  outcome.faults.resize(processes.size());
  std::vector<std::unique_ptr<Running>> running(processes.size());
  InterruptWatch interrupt;
  std::size_t next = 0;
  // With 0 nothing would ever start and the loop could not end.
  at_once = std::max<std::size_t>(at_once, 1);
  for (;;) {
    auto busy = static_cast<std::size_t>(std::count_if(
        running.begin(), running.end(), [](const auto& process) { return process && !process->Ended(); }));
    for (; !outcome.interrupted && busy < at_once && next < processes.size(); ++next) {
      running[next] = std::make_unique<Running>(next, limits);
      if (std::string error = running[next]->Start(processes[next]); !error.empty())
        outcome.faults[next] = error;
      else
        ++busy;
    }
    if (next == processes.size() || outcome.interrupted) {
      if (std::all_of(running.begin(), running.end(), [](const auto& process) { return !process || process->Ended(); }))
        break;
    }

    std::vector<pollfd> fds{{interrupt.Fd(), POLLIN, 0}};
    // Runs parallel to fds: entry 0 is the interrupt pipe, which belongs to no process.
    std::vector<Running*> owners{nullptr};
    for (const auto& process : running)
      if (process && process->OutputFd() >= 0) {
        fds.push_back({process->OutputFd(), POLLIN, 0});
        owners.push_back(process.get());
      }
    const int ready = ::poll(fds.data(), fds.size(), PollTimeout(running));
    if (ready < 0 && errno != EINTR) break;
    // Asked on each turn, not only when poll reports it: a signal can end poll with EINTR, and
    // then revents says nothing.
    if (interrupt.Drain()) {
      outcome.interrupted = true;
      for (const auto& process : running)
        if (process) process->Stop("interrupted");
    }
    // Any revents will do, for a process that closes its output may show only as a hangup. The fd
    // is asked for again because an interrupt just above may have closed it.
    for (std::size_t i = 1; ready > 0 && i < fds.size(); ++i)
      if (fds[i].revents != 0 && owners[i]->OutputFd() >= 0) owners[i]->Read(on_event);
    for (const auto& process : running)
      if (process) {
        // After the reading, so that bytes which came this turn count as a sign of life.
        process->CheckSilence();
        process->Reap();
      }
  }
  for (std::size_t i = 0; i < processes.size(); ++i) {
    if (running[i] && outcome.faults[i].empty()) outcome.faults[i] = running[i]->Fault();
    if (!running[i]) outcome.faults[i] = "not started: interrupted";
  }
  return outcome;
}

std::string RunningProgram() {
  // With an error code no exception is thrown for a failed read; a link that cannot be read gives
  // an empty string.
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

}  // namespace qrv500::cli
