/*
 * Runs a program through posix_spawn, gathers its two output streams over pipes and reaps it.
 * WaitForErrorText and Finish both read through Collect, which polls the two pipes together, so a
 * child that fills one cannot stall while the parent waits on the other. Text adds up in a single
 * result, so Finish also returns what an earlier wait has read. A descriptor or pid of -1 means
 * closed or no child left to reap. The last two functions watch processes that need not be direct
 * children.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace qrv500::cli::test {
namespace {

void ClosePipe(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads once, up to 4096 bytes. An interrupted read counts as still open; end of file or another
// error closes the descriptor and leaves it at -1.
bool ReadInto(int& fd, std::string& text) {
  std::array<char, 4096> buffer;
  const ssize_t count = ::read(fd, buffer.data(), buffer.size());
  if (count > 0) {
    text.append(buffer.data(), static_cast<std::size_t>(count));
    return true;
  }
  if (count < 0 && errno == EINTR) return true;
  ClosePipe(fd);
  return false;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::string& input,
                           const std::string& output) {
  int out[2];
  int err[2];
  // Close-on-exec keeps the raw pipe ends out of the child, while the dup2 copies stay open. The
  // parent also has to close its write ends after the spawn, or it would never see end of file.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  // With a named output file the child never gets the out pipe, which then reaches end of file as
  // soon as the parent closes its write end.
  if (output.empty())
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  else
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // No PATH search is made, so arguments[0] must be a path. The error comes back as the return
  // value, not in errno.
  const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  out_fd_ = out[0];
  err_fd_ = err[0];
  if (rc != 0) {
    pid_ = -1;
    ClosePipe(out_fd_);
    ClosePipe(err_fd_);
    throw std::runtime_error("cannot start " + arguments[0]);
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ClosePipe(out_fd_);
  ClosePipe(err_fd_);
}

bool ChildProcess::Collect(int timeout_ms) {
  // poll ignores negative descriptors and gives them zero revents, so a closed pipe can keep its
  // place in the array.
  std::array<pollfd, 2> fds{{{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}}};
  if (out_fd_ < 0 && err_fd_ < 0) return false;
  if (::poll(fds.data(), fds.size(), timeout_ms) <= 0) return true;
  // Any event leads to a read, not just POLLIN: a hangup may arrive alone, and only the read then
  // finds the end of file.
  if (fds[0].revents != 0) ReadInto(out_fd_, result_.out);
  if (fds[1].revents != 0) ReadInto(err_fd_, result_.err);
  return true;
}

bool ChildProcess::WaitForErrorText(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Text collected earlier is searched before the clock is looked at. The fixed deadline makes
  // each further poll wait only for the time left.
  while (result_.err.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !Collect(static_cast<int>(left.count()))) return false;
  }
  return true;
}

ProgramResult ChildProcess::Finish() {
  // Drains the pipes before waiting; a child blocked on a full pipe would otherwise never exit.
  while (Collect(-1)) {
  }
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Once reaped, the pid may be reused, so the destructor must not signal it.
  pid_ = -1;
  result_.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result_;
}

ProgramResult RunProgram(const std::vector<std::string>& arguments, const std::string& input,
                         const std::string& output) {
  return ChildProcess(arguments, input, output).Finish();
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process can end between the listing and this read; it is passed over.
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid ...: the name may hold anything but the last ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    char state;
    pid_t ppid;
    if (fields >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
  }
  return children;
}

bool WaitForProcessEnd(pid_t pid, std::chrono::milliseconds timeout) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  // ESRCH means the process is already gone, which counts as ended; other errors give false.
  if (fd < 0) return errno == ESRCH;
  pollfd watch{fd, POLLIN, 0};
  const bool ended = ::poll(&watch, 1, static_cast<int>(timeout.count())) > 0;
  ::close(fd);
  return ended;
}

}  // namespace qrv500::cli::test
