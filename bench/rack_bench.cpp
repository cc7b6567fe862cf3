// rack program on 4 and on 64 lines side by side, against each line alone (for 64, a
// sample of them) and the lines in a row; and what one line's run costs against the tool
// programming the same modules one document at a time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document_types.h"
#include "simulator_process.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kRack = "0:0=521,0:1=524,0:2=531,0:3=533";
constexpr int kModels[] = {521, 524, 531, 533};

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

double ChildrenCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// Runs the tool to its end, its output to /dev/null; false when it did not succeed.
bool RunTool(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Cell {
 public:
  explicit Cell(int line_count) {
    folder_ = fs::temp_directory_path() / ("qrv500-rack-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    nlohmann::json lines = nlohmann::json::array();
    for (int line = 0; line < line_count; ++line) {
      std::string error;
      simulators_.push_back(qrv500::sim::SimulatorProcess::Start(QRV500_SIM_PATH, {"--rack", kRack}, error));
      if (!simulators_.back()) throw std::runtime_error(error);
      nlohmann::json boards = nlohmann::json::array();
      for (int board = 0; board < 4; ++board) {
        const std::string name = "line" + std::to_string(line) + "." + std::to_string(kModels[board]);
        auto document = qrv500::documents::NewDocument(kModels[board]);
        if (!document->OnSaveDocument(folder_ / name).ok()) throw std::runtime_error("cannot save " + name);
        boards.push_back({{"board", board}, {"model", kModels[board]}, {"document", name}});
      }
      lines.push_back({{"line", simulators_.back()->DevicePath()},
                       {"chassis", {{{"address", 0}, {"boards", boards}}}}});
    }
    std::ofstream(Manifest()) << nlohmann::json{{"version", 1}, {"lines", lines}}.dump();
  }
  ~Cell() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string Manifest() const { return (folder_ / "cell.json").string(); }
  std::string Document(int line, int board) const {
    return (folder_ / ("line" + std::to_string(line) + "." + std::to_string(kModels[board]))).string();
  }
  int Lines() const { return static_cast<int>(simulators_.size()); }
  std::string Line(int index) const { return simulators_[static_cast<std::size_t>(index)]->DevicePath(); }

 private:
  fs::path folder_;
  std::vector<std::unique_ptr<qrv500::sim::SimulatorProcess>> simulators_;
};

// Wall seconds of one rack program, with the extra arguments.
double Program(const Cell& cell, const std::vector<std::string>& extra, benchmark::State& state) {
  std::vector<std::string> arguments{QRV500_TOOL_PATH, "rack", "program", cell.Manifest(), "-q"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const auto start = Clock::now();
  if (!RunTool(arguments)) state.SkipWithError("rack program failed");
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each iteration runs each sampled line alone (--only LINE), then the whole cell. The
// lines are alike; with 64 of them every 21st is run alone, as their times are alike too.
void RackProgram(benchmark::State& state, int lines, int alone_every) {
  const Cell cell(lines);
  double sum_vs_slowest = 0, sum_vs_row = 0, sum_cpu = 0;
  for (auto _ : state) {
    std::vector<double> alone;
    for (int line = 0; line < lines; line += alone_every)
      alone.push_back(Program(cell, {"--only", cell.Line(line)}, state));
    const double cpu_before = ChildrenCpuSeconds();
    const double together = Program(cell, {}, state);
    const double cpu = ChildrenCpuSeconds() - cpu_before;
    state.SetIterationTime(together);
    sum_vs_slowest += together / *std::max_element(alone.begin(), alone.end());
    sum_vs_row += together / (std::accumulate(alone.begin(), alone.end(), 0.0) *
                              static_cast<double>(lines) / static_cast<double>(alone.size()));
    sum_cpu += cpu / together;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["vs_slowest_line"] = sum_vs_slowest / runs;
  state.counters["vs_in_a_row"] = sum_vs_row / runs;
  state.counters["cpu_share"] = sum_cpu / runs;
}
BENCHMARK_CAPTURE(RackProgram, FourLines, 4, 1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RackProgram, SixtyFourLines, 64, 21)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Processor time of one line's rack program (the tool and its line process) over that of
// the tool programming the same four modules, one process per document.
void LineAgainstTheTool(benchmark::State& state) {
  const Cell cell(1);
  double rack_cpu = 0, tool_cpu = 0;
  for (auto _ : state) {
    double before = ChildrenCpuSeconds();
    state.SetIterationTime(Program(cell, {}, state));
    rack_cpu += ChildrenCpuSeconds() - before;
    before = ChildrenCpuSeconds();
    for (int board = 0; board < 4; ++board)
      if (!RunTool({QRV500_TOOL_PATH, "program", cell.Document(0, board), "--device", cell.Line(0),
                    "--board", std::to_string(board), "-q"}))
        state.SkipWithError("program failed");
    tool_cpu += ChildrenCpuSeconds() - before;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["line_cpu_ms"] = rack_cpu * 1e3 / runs;
  state.counters["tool_cpu_ms"] = tool_cpu * 1e3 / runs;
  state.counters["vs_tool"] = rack_cpu / tool_cpu;
}
BENCHMARK(LineAgainstTheTool)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
