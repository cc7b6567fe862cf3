/*
 * Runs the chassis simulator as a child process joined to this program by two pipes. Start makes
 * the pipes, spawns the child on them and reads its first output line into device_path_. Stop asks
 * the child to end, waits on the pidfd, kills it if needed and reaps it. Both rely on pid_: a
 * negative value means there is no child to stop, so a failed Start can simply drop the object.
 */
#include "simulator_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace qrv500::sim {
namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kStopGraceMs = 3000;

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

// An invalid pair when the system refuses.
Pipe MakePipe() {
  int fds[2];
  // Close-on-exec keeps the child from inheriting every end. Were it to hold the write end of its
  // own standard input, it would never see end of file there.
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// glibc 2.36 has no wrapper for it in every build.
int OpenPidFd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// A pidfd turns readable when its process terminates, so poll can wait for that with a time limit,
// which waitpid does not offer. False means that the time ran out or poll failed.
bool WaitForEnd(int pidfd, int timeout_ms) {
  pollfd fd{pidfd, POLLIN, 0};
  int ready;
  do ready = ::poll(&fd, 1, timeout_ms);
  while (ready < 0 && errno == EINTR);
  return ready > 0;
}

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  void Dup(int fd, int target) { ::posix_spawn_file_actions_adddup2(&actions_, fd, target); }
  const posix_spawn_file_actions_t* Get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

std::vector<std::string> SimulatorArguments(const std::string& program,
                                            const std::vector<std::string>& options) {
  std::vector<std::string> arguments{program, "--watch-stdin", "--parent-pid", std::to_string(::getpid())};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return arguments;
}

}  // namespace

std::string SiblingProgram(const std::string& name) {
  std::error_code error;
  // When the link cannot be read, self is empty and the result is the bare name.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path() / name).string();
}

std::unique_ptr<SimulatorProcess> SimulatorProcess::Start(const std::string& program,
                                                          const std::vector<std::string>& options,
                                                          std::string& error) {
  Pipe input = MakePipe();
  Pipe output = MakePipe();
  if (!input.read.Valid() || !output.read.Valid()) {
    error = std::string("cannot start the simulator: ") + std::strerror(errno);
    return nullptr;
  }
  SpawnActions actions;
  actions.Dup(input.read.Get(), STDIN_FILENO);
  actions.Dup(output.write.Get(), STDOUT_FILENO);

  const auto arguments = SimulatorArguments(program, options);
  std::vector<char*> argv;
  // The pointers lead into arguments, which must stay alive and unchanged until posix_spawn
  // returns.
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::unique_ptr<SimulatorProcess> simulator(new SimulatorProcess);
  const int rc =
      ::posix_spawn(&simulator->pid_, program.c_str(), actions.Get(), nullptr, argv.data(), environ);
  // posix_spawn returns its error number instead of setting errno, and may leave pid_ unspecified;
  // -1 keeps the destructor from signalling some other process.
  if (rc != 0) {
    simulator->pid_ = -1;
    error = "cannot start " + program + ": " + std::strerror(rc);
    return nullptr;
  }
  simulator->process_.Reset(OpenPidFd(simulator->pid_));
  simulator->input_ = std::move(input.write);
  simulator->output_ = std::move(output.read);
  output.write.Reset();  // so that the child's end shows as end of file

  error = simulator->ReadFirstLine();
  if (!error.empty()) return nullptr;  // the destructor stops it
  return simulator;
}

SimulatorProcess::~SimulatorProcess() { Stop(); }

std::string SimulatorProcess::ReadFirstLine() {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd fd{output_.Get(), POLLIN, 0};
    // One deadline covers the whole line, so output that trickles in cannot stretch the wait. The
    // floor of 0 matters because a negative timeout makes poll wait without end.
    const int ready = ::poll(&fd, 1, static_cast<int>(std::max<long>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return "the simulator did not name its pty in time";
    // Reading single bytes stops right after the newline and leaves later output in the pipe.
    char c;
    const ssize_t count = ::read(output_.Get(), &c, 1);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return "the simulator ended before naming its pty";
    if (c == '\n') return {};
    device_path_ += c;
  }
}

void SimulatorProcess::Stop() {
  if (pid_ < 0) return;
  ::kill(pid_, SIGTERM);
  input_.Reset();
  if (process_.Valid() && !WaitForEnd(process_.Get(), kStopGraceMs)) ::kill(pid_, SIGKILL);
  int status;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace qrv500::sim
