// Programming one filter module as a new document does (the eight channels, then the
// card-level settings) against the simulated chassis on a 9600-baud line, and a wait
// for an answer that never comes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "qrv500wcom.h"
#include "qrv52xw.h"
#include "simulated_chassis.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAddress = 0;
constexpr int kBoard = 0;
constexpr int kType = 12;
constexpr int kChannels = 8;

// Every byte of a request and its answer at 9600 baud, 8N1.
constexpr double kLineBytesPerSecond = 960.0;
// Start byte, four header bytes, length and CRC; the answers to writes carry no data.
constexpr int kFrameOverhead = 8;
// Data bytes of each request: per channel the group register, the clock select
// register and the frequency word; then references A and B, pacer clock, coupling,
// output routing and BITE.
constexpr int kChannelRequestData[] = {4, 6, 4};
constexpr int kCardRequestData[] = {4, 4, 4, 4, 2, 2};

constexpr int kTransactions =
    kChannels * static_cast<int>(std::size(kChannelRequestData)) +
    static_cast<int>(std::size(kCardRequestData));

constexpr int SequenceLineBytes() {
  int data = 0;
  for (int bytes : kChannelRequestData) data += kChannels * bytes;
  for (int bytes : kCardRequestData) data += bytes;
  return data + 2 * kFrameOverhead * kTransactions;
}

double CpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The first failing call ends the sequence, as in the document.
int ProgramNewDocument() {
  for (int channel = 0; channel < kChannels; ++channel)
    if (const int status = Program52xChannel(kAddress, kBoard, kType, channel, 0, 0, channel, 1000.0))
      return status;
  if (const int status = Program52xReferenceA(kAddress, kBoard, kType, 0)) return status;
  if (const int status = Program52xReferenceB(kAddress, kBoard, kType, 0)) return status;
  if (const int status = Program52xPacerClock(kAddress, kBoard, kType, 0)) return status;
  if (const int status = Program52xCoupling(kAddress, kBoard, kType, 0)) return status;
  if (const int status = Program52xOutputMUX(kAddress, kBoard, kType, 0, 0)) return status;
  return Program52xBite(kAddress, kBoard, kType, 0, 0, 0);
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
  const auto start = Clock::now();
  const double thread_start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const double process_start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const bool ok = operation();
  times.wall += std::chrono::duration<double>(Clock::now() - start).count();
  times.thread_cpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread_start;
  times.process_cpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process_start;
  return ok;
}

void ReportShares(benchmark::State& state, const Times& times) {
  state.counters["cpu_share"] = times.thread_cpu / times.wall;
  state.counters["process_cpu_share"] = times.process_cpu / times.wall;
}

void ProgramFilterModuleAt9600Baud(benchmark::State& state) {
  qrv500::sim::Options options;  // 9600 baud
  options.latency = std::chrono::milliseconds(0);
  qrv500::test::SimulatedChassis chassis("0:0=521", options);
  if (InitializeQRV500Communication(0) != 0) {
    state.SkipWithError("the simulator's pty did not open");
    return;
  }
  Times times;
  for (auto _ : state) {
    if (!Measure(times, [] { return ProgramNewDocument() == 0; })) {
      state.SkipWithError("a call failed");
      break;
    }
  }
  unsigned requests = 0;
  chassis.With([&](qrv500::sim::Chassis& c) { requests = c.RequestCount(); });
  if (requests != state.iterations() * kTransactions)
    state.SkipWithError("the chassis saw another number of requests than counted");
  TerminateQRV500Communication();
  const double line_minimum =
      static_cast<double>(state.iterations()) * SequenceLineBytes() / kLineBytesPerSecond;
  state.counters["line_bytes"] = SequenceLineBytes();
  state.counters["wall_ratio"] = times.wall / line_minimum;
  ReportShares(state, times);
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
    if (!Measure(times, [&] { return Get52xPacerClock(kAddress, kBoard, kType, &value) == -43; })) {
      state.SkipWithError("the wait did not time out");
      break;
    }
  }
  TerminateQRV500Communication();
  ReportShares(state, times);
}

}  // namespace

BENCHMARK(ProgramFilterModuleAt9600Baud)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(WaitForAnAnswerThatNeverComes)
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
