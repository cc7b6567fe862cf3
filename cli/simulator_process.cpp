/*
 * Runs the simulator as a child with pipes for its standard input and output. The constructor
 * spawns it and waits for the first output line, which becomes the device path; Stop asks it to
 * end, kills it after the grace period if need be, and reaps it. The parent keeps one end of each
 * pipe, so closing the input reaches the child as end of file, and the child's end shows the same
 * way on the output.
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

#include "tool_error.h"

extern char** environ;

namespace qrv500::cli {
namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kStopGraceMs = 3000;

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

// Both ends close on exec. The copies that dup2 puts on the child's standard streams do not carry
// that flag and stay open.
Pipe MakePipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    throw OperationFailed(std::string("cannot start the simulator: ") + std::strerror(errno));
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// glibc 2.36 has no wrapper for it in every build.
int OpenPidFd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// A pidfd becomes readable when its process ends. A time-out or a poll error gives false.
bool WaitForEnd(int pidfd, int timeout_ms) {
  pollfd fd{pidfd, POLLIN, 0};
  int ready;
  do ready = ::poll(&fd, 1, timeout_ms);
  while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// Pairs init with destroy on every way out, exceptions included; a copy would destroy the same
// actions twice.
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
  // If the link cannot be read the path is empty, and the result is the bare name.
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path() / name).string();
}

SimulatorProcess::SimulatorProcess(const std::string& program, const std::vector<std::string>& options) {
  Pipe input = MakePipe();
  Pipe output = MakePipe();
  SpawnActions actions;
  actions.Dup(input.read.Get(), STDIN_FILENO);
  actions.Dup(output.write.Get(), STDOUT_FILENO);

  const auto arguments = SimulatorArguments(program, options);
  // These pointers refer to the strings in arguments, which must stay unchanged until the spawn
  // returns.
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // posix_spawn returns its error number rather than setting errno, hence strerror(rc).
  const int rc = ::posix_spawn(&pid_, program.c_str(), actions.Get(), nullptr, argv.data(), environ);
  if (rc != 0)
    throw OperationFailed("cannot start " + program + ": " + std::strerror(rc));
  // The child has not been reaped yet, so its process id cannot have passed to another process.
  process_.Reset(OpenPidFd(pid_));
  input_ = std::move(input.write);
  output_ = std::move(output.read);
  output.write.Reset();  // so that the child's end shows as end of file

  try {
    device_path_ = ReadFirstLine();
  } catch (...) {
    // The destructor does not run when the constructor throws, so the child has to be stopped
    // here.
    Stop();
    throw;
  }
}

SimulatorProcess::~SimulatorProcess() { Stop(); }

std::string SimulatorProcess::ReadFirstLine() {
  using Clock = std::chrono::steady_clock;
  // One deadline for the whole line: a child that prints byte by byte does not extend it.
  const auto deadline = Clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  std::string line;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd fd{output_.Get(), POLLIN, 0};
    // Kept from going below zero, since poll takes a negative time-out as waiting without end.
    const int ready = ::poll(&fd, 1, static_cast<int>(std::max<long>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) throw OperationFailed("the simulator did not name its pty in time");
    // Read one byte at a time, so that nothing after the newline is taken from the pipe.
    char c;
    const ssize_t count = ::read(output_.Get(), &c, 1);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) throw OperationFailed("the simulator ended before naming its pty");
    if (c == '\n') return line;
    line += c;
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
  // Makes a second Stop do nothing, so a reaped id is never signalled.
  pid_ = -1;
}

}  // namespace qrv500::cli
