// qrv500-sim: a simulated QRV-500 chassis on a pseudo-terminal or serial device.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "qrv500sim/command_line.h"
#include "qrv500sim/server.h"

namespace {

using qrv500::sim::ProgramSettings;

// How often a watched parent is looked for.
constexpr int kParentCheckMs = 200;

// The starter that the simulator must not outlive. A starter that has died may linger as
// a zombie until its own parent reaps it; that counts as gone.
class ParentWatch {
 public:
  explicit ParentWatch(int pid) : pid_(pid) {
    if (pid != 0 && getppid() == pid) prctl(PR_SET_PDEATHSIG, SIGTERM);
  }
  bool Active() const { return pid_ != 0; }
  bool Gone() const {
    if (!Active()) return false;
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    // "pid (name) S ...": the state follows the last parenthesis.
    const auto close = text.rfind(") ");
    if (close == std::string::npos || close + 2 >= text.size()) return true;
    const char state = text[close + 2];
    return state == 'Z' || state == 'X';
  }

 private:
  int pid_;
};

class Link {
 public:
  Link(std::string path, const std::string& target) : path_(std::move(path)), target_(target) {
    if (path_.empty()) return;
    struct stat st {};
    if (lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(path_.c_str());
    if (symlink(target.c_str(), path_.c_str()) != 0)
      throw std::runtime_error("cannot make " + path_ + " a link to " + target + ": " +
                               std::strerror(errno));
  }
  // Removed only while it still points at our terminal: a newer simulator may own it.
  ~Link() {
    if (path_.empty()) return;
    std::array<char, 4096> buffer{};
    const ssize_t n = readlink(path_.c_str(), buffer.data(), buffer.size() - 1);
    if (n > 0 && std::string(buffer.data(), static_cast<std::size_t>(n)) == target_)
      unlink(path_.c_str());
  }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

 private:
  std::string path_;
  std::string target_;
};

// Blocks until a stop signal, the end of standard input or the starter's disappearance.
void WaitForStop(const ProgramSettings& settings, const ParentWatch& parent, int signal_fd) {
  std::array<pollfd, 2> fds{{{signal_fd, POLLIN, 0}, {settings.watch_stdin ? STDIN_FILENO : -1, POLLIN, 0}}};
  const int timeout = parent.Active() ? kParentCheckMs : -1;
  for (;;) {
    if (parent.Gone()) return;
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
    if (fds[0].revents != 0) return;
    if (fds[1].revents != 0) {
      std::array<char, 256> discard;
      if (read(STDIN_FILENO, discard.data(), discard.size()) <= 0) return;
    }
  }
}

int BlockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  // Blocked before the server thread starts, so only the signal descriptor sees them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signalfd(-1, &signals, SFD_CLOEXEC);
}

void LogToStderr(const std::string& line) {
  std::fputs((line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

qrv500::sim::SerialLine OpenLine(const ProgramSettings& settings) {
  if (settings.device_path.empty()) return qrv500::sim::SerialLine::OpenPty();
  return qrv500::sim::SerialLine::OpenDevice(settings.device_path, settings.options.baud);
}

int Serve(const ProgramSettings& settings) {
  const ParentWatch parent(settings.parent_pid);
  signal(SIGPIPE, SIG_IGN);
  const int signal_fd = BlockStopSignals();
  qrv500::sim::Server server(OpenLine(settings), qrv500::sim::MakeChassis(settings),
                             settings.log ? qrv500::sim::LogSink(LogToStderr) : qrv500::sim::LogSink{});
  const Link link(settings.link_path, server.DevicePath());
  std::printf("%s\n", server.DevicePath().c_str());
  std::fflush(stdout);
  WaitForStop(settings, parent, signal_fd);
  close(signal_fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ProgramSettings settings;
  try {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    settings = qrv500::sim::ParseCommandLine(args);
  } catch (const std::exception& error) {
    // As the command-line tool and the GNU tools: 2 for a command line that is wrong.
    std::fprintf(stderr, "qrv500-sim: %s\n", error.what());
    return 2;
  }
  if (settings.help) {
    std::fputs(qrv500::sim::HelpText().c_str(), stdout);
    return 0;
  }
  if (settings.version) {
    std::fputs(qrv500::sim::VersionText().c_str(), stdout);
    return 0;
  }
  try {
    return Serve(settings);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qrv500-sim: %s\n", error.what());
    return 1;
  }
}
