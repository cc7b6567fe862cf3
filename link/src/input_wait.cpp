#include "input_wait.h"

#include <poll.h>

#include <algorithm>
#include <ctime>

#include "comm_port.h"
#include "comm_port_device.h"
#include "link_status.h"
#include "system_calls.h"

namespace qrv500::link {

namespace {

constexpr int kMostThreshold = 255;  // VMIN is one byte
constexpr int kMostCalendarTicks = 8;

timespec TimeUntil(WaitClock::time_point when) {
  const auto left = std::max(when - WaitClock::now(), WaitClock::duration::zero());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  return {static_cast<time_t>(seconds.count()),
          static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
}

// Bytes that come meanwhile wake nobody.
void SleepUntil(WaitClock::time_point when) {
  const timespec left = TimeUntil(when);
  System().ppoll(nullptr, 0, &left, nullptr);
}

// True when fd has something to say (its threshold's worth, an end or an error) before when.
bool Readable(int fd, WaitClock::time_point when) {
  pollfd watch{fd, POLLIN, 0};
  const timespec left = TimeUntil(when);
  return System().ppoll(&watch, 1, &left, nullptr) > 0;
}

WaitClock::time_point NextCalendarSecond() {
  const auto into = std::chrono::system_clock::now().time_since_epoch() % std::chrono::seconds(1);
  return WaitClock::now() + (std::chrono::seconds(1) - into);
}

// The calendar clock that the answer wait reads (std::time) moves on at the system's
// clock tick, up to a tick after the second's boundary.
WaitClock::duration CalendarTick() {
  static const WaitClock::duration tick = [] {
    timespec resolution{0, 1'000'000};
    clock_getres(CLOCK_REALTIME_COARSE, &resolution);
    return std::chrono::duration_cast<WaitClock::duration>(
        std::chrono::seconds(resolution.tv_sec) + std::chrono::nanoseconds(resolution.tv_nsec));
  }();
  return tick;
}

// Returns once std::time shows another second than second, so that a caller that reads
// it next sees the change.
void AwaitCalendarTick(std::time_t second) {
  for (int tick = 0; tick < kMostCalendarTicks && std::time(nullptr) == second; ++tick)
    SleepUntil(WaitClock::now() + CalendarTick());
}

// Whatever the line's pace, the request and every byte since took no longer than this
// each.
void Received(InputWait& wait, std::size_t count) {
  wait.since_request += count;
  if (wait.request_bytes == 0) return;  // no request yet: nothing to measure from
  auto per_byte = (WaitClock::now() - wait.request_written) /
                  static_cast<WaitClock::rep>(wait.request_bytes + wait.since_request);
  // A far end slow to answer makes no byte of the line slower than the rate.
  if (wait.character > WaitClock::duration::zero()) per_byte = std::min(per_byte, wait.character);
  if (wait.pace == WaitClock::duration::zero() || per_byte < wait.pace) wait.pace = per_byte;
}

int TakeIn(CommPort& port, const WaitingDevice& device) {
  const std::size_t before = port.device->input.size();
  const int status = device.fill(port);
  if (status == kStatusOk) Received(port.device->wait, port.device->input.size() - before);
  return status;
}

void SetThreshold(CommPort& port, const WaitingDevice& device, std::size_t count) {
  InputWait& wait = port.device->wait;
  const int wanted = static_cast<int>(std::min<std::size_t>(count, kMostThreshold));
  if (device.set_threshold == nullptr || wait.threshold_refused || wanted == wait.threshold) return;
  if (device.set_threshold(port, wanted))
    wait.threshold = wanted;
  else
    wait.threshold_refused = true;  // it wakes the reader for every burst instead
}

}  // namespace

WaitClock::duration CharacterTime(long baud, char parity, int data_bits, int stop_bits) {
  if (baud <= 0) return WaitClock::duration::zero();
  const bool parity_bit = parity != 'N' && parity != 'n';
  const long long bits = 1 + data_bits + (parity_bit ? 1 : 0) + stop_bits;
  return std::chrono::duration_cast<WaitClock::duration>(
      std::chrono::nanoseconds(bits * 1'000'000'000LL / baud));
}

void RequestWritten(InputWait& wait, std::size_t queued, std::size_t count) {
  wait.request_written = WaitClock::now();
  wait.request_bytes = queued + count;
  wait.since_request = 0;
}

int WaitForInput(CommPort& port, const WaitingDevice& device) {
  CommPortDevice& state = *port.device;
  InputWait& wait = state.wait;
  const std::size_t wanted = std::max<std::size_t>(port.awaited, 1);
  const std::time_t second = std::time(nullptr);
  const WaitClock::time_point deadline = NextCalendarSecond();
  // At the line's pace, the bytes wanted cannot all be in before this.
  const auto ready = wait.request_written +
                     wait.pace * static_cast<WaitClock::rep>(wait.request_bytes + wait.since_request + wanted);
  if (device.set_threshold != nullptr && wait.pace > WaitClock::duration::zero() &&
      ready > WaitClock::now()) {
    SleepUntil(std::min(ready, deadline));
    const int status = TakeIn(port, device);
    if (status != kStatusOk && status != kStatusBufferEmpty) return status;
  }
  const std::size_t got = state.input.size();
  if (got >= wanted) return kStatusOk;
  SetThreshold(port, device, wanted - got);
  if (!Readable(state.fd, deadline)) {
    // Fewer bytes than the threshold still go to the receiver, one a call, as ever.
    if (wait.threshold > 1)
      if (const int status = TakeIn(port, device); status != kStatusBufferEmpty) return status;
    if (state.input.size() > 0) return kStatusOk;
    if (WaitClock::now() >= deadline) AwaitCalendarTick(second);
    return kStatusBufferEmpty;
  }
  const int status = TakeIn(port, device);
  return status == kStatusBufferEmpty && got > 0 ? kStatusOk : status;
}

}  // namespace qrv500::link
