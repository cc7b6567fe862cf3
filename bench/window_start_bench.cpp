// How soon the window program maps its first window, and how much it holds then, against
// the minimal Qt 6 MDI program beside it (minimal_mdi.cpp), in alternating runs on one
// private X server (Xvfb). The time runs from the spawn to the MapNotify of the program's
// top-level window; the resident memory is read once the program has gone idle after it.
//
//   window_start_bench [RUNS]   (RUNS pairs, default 15)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "port/window_settings.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
namespace docs = qrv500::documents;

constexpr auto kMapTimeout = std::chrono::seconds(20);
constexpr auto kIdleQuiet = std::chrono::milliseconds(150);
constexpr auto kIdleTimeout = std::chrono::seconds(5);

struct Sample {
  double map_ms;
  long rss_kb;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "window_start_bench: %s\n", what.c_str());
  std::exit(1);
}

// Xvfb on a display it picks itself, ended with the bench.
class PrivateServer {
 public:
  PrivateServer() {
    int fds[2];
    if (::pipe(fds) != 0) Fail("no pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) Fail("Xvfb did not start");
    display_ = ":" + number;
  }
  ~PrivateServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The bench's own view of the server: every window mapped on the root.
class RootWatch {
 public:
  explicit RootWatch(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(connection_)) Fail("no connection to " + display);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }
  ~RootWatch() { xcb_disconnect(connection_); }

  void Drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  }

  // The time a top-level window (not an override-redirect popup) was mapped; none by the deadline.
  std::optional<Clock::time_point> WaitForMap(Clock::time_point deadline) {
    pollfd watched{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (Clock::now() < deadline) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const auto now = Clock::now();
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                            !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
        std::free(event);
        if (mapped) return now;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      ::poll(&watched, 1, static_cast<int>(std::max<long>(1, left.count())));
    }
    return std::nullopt;
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t root_;
};

// The processor time the process has used, in clock ticks.
long long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state ... cmajflt
  long long user = 0, system = 0;
  fields >> user >> system;
  return user + system;
}

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Waits until the process has used no processor time for a while: its start is over.
void WaitUntilIdle(pid_t pid) {
  const auto deadline = Clock::now() + kIdleTimeout;
  long long last = CpuTicks(pid);
  auto quiet_since = Clock::now();
  while (Clock::now() < deadline) {
    ::usleep(10000);
    const long long now = CpuTicks(pid);
    if (now != last) {
      last = now;
      quiet_since = Clock::now();
    } else if (Clock::now() - quiet_since >= kIdleQuiet) {
      return;
    }
  }
}

class Bench {
 public:
  Bench(const PrivateServer& server, fs::path folder) : server_(server), watch_(server.Display()), folder_(std::move(folder)) {
    char name[256] = {};
    if (::openpty(&pty_master_, &pty_terminal_, name, nullptr, nullptr) != 0) Fail("no pty");
    pty_ = name;
  }
  ~Bench() {
    ::close(pty_master_);
    ::close(pty_terminal_);
  }

  Sample Run(const std::string& program, int run) {
    // Fresh settings and runtime folder each time, as on a first start; the window program
    // finds its port chosen (a pty of the bench's) so that no dialog comes first.
    const fs::path home = folder_ / ("run" + std::to_string(run) + fs::path(program).filename().string());
    const fs::path settings = home / "config" / docs::kSettingsOrganization /
                              (std::string(docs::kSettingsApplication) + ".conf");
    fs::create_directories(settings.parent_path());
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all);
    std::ofstream(settings) << "[" << docs::kCommSection << "]\n" << docs::kCommPortKey << "=0\n";

    std::vector<std::string> variables = {
        "DISPLAY=" + server_.Display(), "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + (home / "config").string(),
        "XDG_RUNTIME_DIR=" + (home / "runtime").string(), "HOME=" + home.string(), "QRV500_COM1=" + pty_,
        "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    watch_.Drain();
    const auto start = Clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) Fail("cannot start " + path);
    const auto mapped = watch_.WaitForMap(start + kMapTimeout);
    if (!mapped) Fail(path + " mapped no window");
    WaitUntilIdle(pid);
    const long rss = ResidentKb(pid);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    fs::remove_all(home);
    return {std::chrono::duration<double, std::milli>(*mapped - start).count(), rss};
  }

 private:
  const PrivateServer& server_;
  RootWatch watch_;
  fs::path folder_;
  int pty_master_ = -1;
  int pty_terminal_ = -1;
  std::string pty_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const fs::path folder = fs::temp_directory_path() / ("window_start_bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const PrivateServer server;
  Bench bench(server, folder);
  const std::string programs[2] = {KELVO500_PATH, MINIMAL_MDI_PATH};
  std::vector<double> map_ms[2], rss_kb[2], map_ratio, rss_ratio;
  // One unmeasured pair first, so that both find the libraries in the page cache.
  for (const std::string& program : programs) bench.Run(program, -1);
  for (int run = 0; run < runs; ++run) {
    Sample sample[2];
    // Each pair in the other order from the one before, so neither always goes first.
    for (int k = 0; k < 2; ++k) {
      const int which = (run + k) % 2;
      sample[which] = bench.Run(programs[which], run);
    }
    for (int which = 0; which < 2; ++which) {
      map_ms[which].push_back(sample[which].map_ms);
      rss_kb[which].push_back(static_cast<double>(sample[which].rss_kb));
    }
    map_ratio.push_back(sample[0].map_ms / sample[1].map_ms);
    rss_ratio.push_back(static_cast<double>(sample[0].rss_kb) / static_cast<double>(sample[1].rss_kb));
  }
  fs::remove_all(folder);
  std::printf("%-12s %14s %14s\n", "", "first map ms", "resident kB");
  std::printf("%-12s %14.1f %14.0f\n", "kelvo500", Median(map_ms[0]), Median(rss_kb[0]));
  std::printf("%-12s %14.1f %14.0f\n", "minimal MDI", Median(map_ms[1]), Median(rss_kb[1]));
  std::printf("median of the %d pairs' ratios: first map %.3f (goal <= 1.15), resident %.3f (goal <= 1.15)\n",
              runs, Median(map_ratio), Median(rss_ratio));
  return 0;
}
