// The documents' program and read sequences of a 521 and a 531 against the simulated
// chassis at several line rates, each side by side with a reference client that sends
// the same requests and polls for the answers without pause; the 521's program sequence
// through ser2net beside the same on the pty; and a wait for an answer that never comes.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "document_types.h"
#include "qrv500wcom.h"
#include "qrv52xw.h"
#include "reference_client.h"
#include "ser2net_process.h"
#include "simulated_chassis.h"
#include "traffic_recorder.h"

namespace {

using qrv500::bench::Traffic;

constexpr const char* kRack = "0:0=521,0:1=531";
constexpr unsigned kRates[] = {9600, 19200, 38400, 115200};

struct Sequence {
  const char* name;
  int model;
  int board;
  bool program;
};

constexpr Sequence kSequences[] = {
    {"Program521", 521, 0, true},
    {"Read521", 521, 0, false},
    {"Program531", 531, 1, true},
    {"Read531", 531, 1, false},
};

int RunSequence(const Sequence& sequence) {
  const std::unique_ptr<qrv500::documents::Document> document =
      qrv500::documents::NewDocument(sequence.model);
  document->SetModuleAddress(0, sequence.board);
  return sequence.program ? document->ProgramModule() : document->ReadModule();
}

double CpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Wall time, the calling thread's processor time and the whole process's (which
// includes the simulator's own thread).
struct Times {
  double wall = 0;
  double thread_cpu = 0;
  double process_cpu = 0;
};

template <typename Operation>
bool Measure(Times& times, Operation operation) {
  const double wall_start = CpuSeconds(CLOCK_MONOTONIC);
  const double thread_start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const double process_start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const bool ok = operation();
  times.wall += CpuSeconds(CLOCK_MONOTONIC) - wall_start;
  times.thread_cpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread_start;
  times.process_cpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process_start;
  return ok;
}

qrv500::sim::Options PacedAt(unsigned baud) {
  qrv500::sim::Options options;
  options.baud = baud;
  options.latency = std::chrono::milliseconds(0);
  return options;
}

// One iteration runs the sequence through the link, then the reference client's replay
// of the same requests on a chassis of its own.
void SequenceAtRate(benchmark::State& state, const Sequence& sequence, unsigned baud) {
  const Traffic traffic = qrv500::bench::RecordTraffic(kRack, [&] { return RunSequence(sequence); });
  if (traffic.requests.empty()) {
    state.SkipWithError("the sequence failed against the simulator");
    return;
  }
  qrv500::test::SimulatedChassis project_chassis(kRack, PacedAt(baud), 0);
  qrv500::test::SimulatedChassis reference_chassis(kRack, PacedAt(baud), 1);
  qrv500::bench::ReferenceClient reference(reference_chassis.DevicePath());
  if (InitializeQRV500Communication(0) != 0) {
    state.SkipWithError("the simulator's pty did not open");
    return;
  }
  Times project;
  Times replay;
  for (auto _ : state) {
    if (!Measure(project, [&] { return RunSequence(sequence) == 0; }) ||
        !Measure(replay, [&] { return reference.Replay(traffic.requests); })) {
      state.SkipWithError("a call failed");
      break;
    }
  }
  TerminateQRV500Communication();
  const double line_minimum = static_cast<double>(state.iterations()) *
                              static_cast<double>(traffic.line_bytes) * 10.0 / baud;
  state.counters["line_bytes"] = static_cast<double>(traffic.line_bytes);
  state.counters["vs_line"] = project.wall / line_minimum;
  state.counters["vs_reference"] = project.wall / replay.wall;
  state.counters["reference_vs_line"] = replay.wall / line_minimum;
  state.counters["cpu_share"] = project.thread_cpu / project.wall;
  state.counters["process_cpu_share"] = project.process_cpu / project.wall;
}

// What one client process costs: wall time from the fork to its end, processor time
// (user and system) and context switches, which count its wake-ups.
struct ProcessCost {
  double wall = 0;
  double cpu = 0;
  double wakeups = 0;
};

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Runs work in a process of its own, so that everything it costs is counted and nothing
// else is; false when it failed.
template <typename Work>
bool InChildProcess(ProcessCost& cost, Work work) {
  const double start = CpuSeconds(CLOCK_MONOTONIC);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) _exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  cost.wall += CpuSeconds(CLOCK_MONOTONIC) - start;
  cost.cpu += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  cost.wakeups += static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The 521's program sequence, each client in a process of its own on one simulator, in
// turn: the link (open, program, close), a client that polls once per received burst, and
// one that spins on read().
void ProcessCostOf521Program(benchmark::State& state, unsigned baud) {
  const Sequence& program = kSequences[0];
  const Traffic traffic = qrv500::bench::RecordTraffic(kRack, [&] { return RunSequence(program); });
  if (traffic.requests.empty()) {
    state.SkipWithError("the sequence failed against the simulator");
    return;
  }
  qrv500::test::SimulatedChassis chassis(kRack, PacedAt(baud), 0);
  const std::string path = chassis.DevicePath();
  const auto replay = [&](qrv500::bench::AnswerPolling polling) {
    return [&, polling] {
      qrv500::bench::ReferenceClient client(path, polling);
      return client.Replay(traffic.requests);
    };
  };
  ProcessCost link;
  ProcessCost burst;
  ProcessCost spin;
  for (auto _ : state) {
    const bool ok = InChildProcess(link,
                                   [&] {
                                     if (InitializeQRV500Communication(0) != 0) return false;
                                     const bool done = RunSequence(program) == 0;
                                     return TerminateQRV500Communication() == 0 && done;
                                   }) &&
                    InChildProcess(burst, replay(qrv500::bench::AnswerPolling::kPerBurst)) &&
                    InChildProcess(spin, replay(qrv500::bench::AnswerPolling::kSpin));
    if (!ok) {
      state.SkipWithError("a client failed");
      break;
    }
  }
  const double answers = static_cast<double>(state.iterations() * traffic.requests.size());
  const double line_minimum = static_cast<double>(state.iterations()) *
                              static_cast<double>(traffic.line_bytes) * 10.0 / baud;
  state.counters["cpu_vs_burst"] = link.cpu / burst.cpu;
  state.counters["cpu_ms"] = link.cpu * 1e3 / static_cast<double>(state.iterations());
  state.counters["burst_cpu_ms"] = burst.cpu * 1e3 / static_cast<double>(state.iterations());
  state.counters["wakeups_per_answer"] = link.wakeups / answers;
  state.counters["burst_wakeups_per_answer"] = burst.wakeups / answers;
  state.counters["vs_spin"] = link.wall / spin.wall;
  state.counters["wall_ms"] = link.wall * 1e3 / static_cast<double>(state.iterations());
  state.counters["spin_wall_ms"] = spin.wall * 1e3 / static_cast<double>(state.iterations());
  state.counters["vs_line"] = link.wall / line_minimum;
}

// The 521's program sequence on a raw TCP line through ser2net, against the same
// sequence on the simulator's pty, in alternate iterations; with ser2net's default wait
// for more characters before it forwards the device's bytes, and without.
void Program521OverRawTcp(benchmark::State& state, bool char_delay) {
  qrv500::test::SimulatedChassis networked(kRack, PacedAt(9600), 0);
  qrv500::test::SimulatedChassis local(kRack, PacedAt(9600), 1);
  std::optional<qrv500::test::Ser2netProcess> ser2net;
  try {
    ser2net.emplace(networked.DevicePath(), qrv500::test::Ser2netMode::kRaw, char_delay);
  } catch (const std::runtime_error& error) {
    state.SkipWithError(error.what());
    return;
  }
  setenv("QRV500_COM1", ser2net->LineName().c_str(), 1);
  const Sequence& program = kSequences[0];
  Times network;
  Times pty;
  const auto run_on = [&program](int port, Times& times) {
    if (InitializeQRV500Communication(port) != 0) return false;
    const bool ok = Measure(times, [&program] { return RunSequence(program) == 0; });
    TerminateQRV500Communication();
    return ok;
  };
  for (auto _ : state) {
    if (!run_on(0, network) || !run_on(1, pty)) {
      state.SkipWithError("a call failed");
      break;
    }
  }
  state.counters["vs_pty"] = network.wall / pty.wall;
  state.counters["cpu_share"] = network.thread_cpu / network.wall;
}

void WaitForAnAnswerThatNeverComes(benchmark::State& state) {
  qrv500::sim::Options options;
  options.faults.drop_every = 1;
  qrv500::test::SimulatedChassis chassis("0:0=521", options);
  if (InitializeQRV500Communication(0) != 0) {
    state.SkipWithError("the simulator's pty did not open");
    return;
  }
  Times times;
  int value = 0;
  for (auto _ : state) {
    if (!Measure(times, [&] { return Get52xPacerClock(0, 0, 12, &value) == -43; })) {
      state.SkipWithError("the wait did not time out");
      break;
    }
  }
  TerminateQRV500Communication();
  state.counters["cpu_share"] = times.thread_cpu / times.wall;
}

void RegisterAll() {
  for (const unsigned baud : kRates) {
    for (const Sequence& sequence : kSequences) {
      const std::string name = std::string(sequence.name) + "/" + std::to_string(baud);
      benchmark::RegisterBenchmark(name.c_str(), SequenceAtRate, sequence, baud)
          ->Iterations(baud == 9600 ? 5 : 10)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  for (const unsigned baud : {9600u, 115200u}) {
    const std::string name = "ProcessCostOf521Program/" + std::to_string(baud);
    benchmark::RegisterBenchmark(name.c_str(), ProcessCostOf521Program, baud)
        ->Iterations(baud == 9600 ? 5 : 20)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (const bool char_delay : {true, false}) {
    const std::string name =
        std::string("Program521OverRawTcp/9600/") + (char_delay ? "chardelay" : "no_chardelay");
    benchmark::RegisterBenchmark(name.c_str(), Program521OverRawTcp, char_delay)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("WaitForAnAnswerThatNeverComes", WaitForAnAnswerThatNeverComes)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
