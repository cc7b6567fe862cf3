/*
 * Puts a table of replaceable system calls under the link code, so tests can make calls fail,
 * count them or hold them up. SetUp clears the faults and installs the table in System(); a test
 * then changes faults() as it goes, and TearDown puts the real calls back. Calls with no fault set
 * mostly pass through to the system. A host lookup can also be held at a gate, which has its own
 * lock because the lookup and the test must run on different threads.
 */
#include "faulty_system.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qrv500::test {

namespace {

using link::kRealSystemCalls;
using link::System;

// Global because the table's entries are plain functions with nowhere else to keep state.
SystemFaults current_faults;

// Fails the way a system call does, with errno set and -1 returned.
int Refuse(int error) {
  errno = error;
  return -1;
}

// A resolver held by the test. A test that never lets it go fails instead of hanging:
// the hold ends by itself after a while.
struct ResolverGate {
  std::mutex mutex;
  std::condition_variable changed;
  // Set when a held lookup arrives and not cleared when it leaves; ResolverHeld therefore looks at
  // returned as well.
  bool waiting = false;
  bool released = false;
  bool returned = false;
};
ResolverGate resolver_gate;
constexpr auto kLongestHold = std::chrono::seconds(20);

int HeldGetaddrinfo(const char* host, const char* service, const addrinfo* hints,
                    addrinfo** found) {
  {
    std::unique_lock lock(resolver_gate.mutex);
    resolver_gate.waiting = true;
    resolver_gate.changed.notify_all();
    // Wakes on release or after kLongestHold, and the real lookup follows in both cases. The wait
    // gives up the mutex, so the test can ask ResolverHeld meanwhile.
    resolver_gate.changed.wait_for(lock, kLongestHold, [] { return resolver_gate.released; });
  }
  // Runs without the lock, so a slow lookup does not block the test's own calls on the gate.
  const int result = kRealSystemCalls.getaddrinfo(host, service, hints, found);
  const std::lock_guard lock(resolver_gate.mutex);
  resolver_gate.returned = true;
  resolver_gate.changed.notify_all();
  return result;
}

ssize_t FaultySend(int fd, const void* buffer, std::size_t size, int flags) {
  SystemFaults& f = current_faults;
  ++f.send_calls;
  // Refused calls count too: with 3, calls 3, 6 and 9 are interrupted. This comes before the
  // blocked check, so a blocked send can still report EINTR.
  if (f.send_interrupt_every > 0 && f.send_calls % f.send_interrupt_every == 0)
    return Refuse(EINTR);
  if (f.send_blocked) return Refuse(EAGAIN);
  // A limit makes a short send: with a limit of 4, a 10-byte buffer sends 4 and the caller must
  // send the rest.
  return kRealSystemCalls.send(fd, buffer, f.send_limit ? std::min(size, *f.send_limit) : size,
                               flags);
}

ssize_t FaultyRecv(int fd, void* buffer, std::size_t size, int flags) {
  if (current_faults.recv_interrupts > 0) {
    // Counts down, so the set number of calls is interrupted and later ones reach the socket.
    --current_faults.recv_interrupts;
    return Refuse(EINTR);
  }
  return kRealSystemCalls.recv(fd, buffer, size, flags);
}

int FakeQueueCount(int fd, unsigned long request, void* argument, int error,
                   const std::optional<int>& count) {
  // An error wins over a made-up count, and with neither the device is asked.
  if (error != 0) return Refuse(error);
  if (!count) return kRealSystemCalls.ioctl(fd, request, argument);
  *static_cast<int*>(argument) = *count;
  return 0;
}

int FakeIoctl(int fd, unsigned long request, void* argument) {
  SystemFaults& f = current_faults;
  // Logged before anything is decided, so refused requests appear in the list too.
  f.ioctl_requests.push_back(request);
  switch (request) {
    case FIONREAD:
      return FakeQueueCount(fd, request, argument, f.input_count_error, std::nullopt);
    case TIOCOUTQ:
      return FakeQueueCount(fd, request, argument, f.output_count_error, f.output_waiting);
    case TIOCMBIS:
    case TIOCMBIC:
      // Modem line changes are recorded and answered here without reaching the device, so they can
      // be tested on a terminal that has no such lines.
      f.modem_requests.push_back({request, *static_cast<int*>(argument)});
      return f.modem_error != 0 ? Refuse(f.modem_error) : 0;
    case TIOCGICOUNT:
      // Without counters set by the test, it answers like a device that does not keep them.
      if (!f.error_counters) return Refuse(ENOTTY);
      *static_cast<serial_icounter_struct*>(argument) = *f.error_counters;
      return 0;
    default:
      return kRealSystemCalls.ioctl(fd, request, argument);
  }
}

// The entries are matched to the members of SystemCalls by position, so their order must follow
// that structure.
const link::SystemCalls kFaultySystemCalls{
    [](const char* path, int flags) {
      if (current_faults.open_error != 0) return Refuse(current_faults.open_error);
      return kRealSystemCalls.open(path, flags);
    },
    [](int fd) {
      // The descriptor is really closed before a failure is reported, so a faked error leaves none
      // open.
      const int result = kRealSystemCalls.close(fd);
      if (current_faults.close_error != 0) return Refuse(current_faults.close_error);
      return result;
    },
    [](int fd, void* buffer, std::size_t size) -> ssize_t {
      ++current_faults.read_calls;
      // End of file wins if a read error is set as well.
      if (current_faults.read_end_of_file) return 0;
      if (current_faults.read_error != 0) return Refuse(current_faults.read_error);
      return kRealSystemCalls.read(fd, buffer, size);
    },
    kRealSystemCalls.write,
    FakeIoctl,
    kRealSystemCalls.tcgetattr,
    [](int fd, int when, const termios* settings) {
      if (current_faults.tcsetattr_error != 0) return Refuse(current_faults.tcsetattr_error);
      // Keeps the settings last passed on to the system; refused ones are not recorded.
      current_faults.applied = *settings;
      return kRealSystemCalls.tcsetattr(fd, when, settings);
    },
    [](int fd, int operation) {
      if (current_faults.flock_error != 0) return Refuse(current_faults.flock_error);
      return kRealSystemCalls.flock(fd, operation);
    },
    [](pollfd* fds, nfds_t count, int timeout_ms) {
      if (!current_faults.read_end_of_file && current_faults.read_error == 0)
        return kRealSystemCalls.poll(fds, count, timeout_ms);
      // With a read fault set, the descriptors are reported ready at once, so the caller goes on
      // to the failing read and does not wait for input that may not come.
      for (nfds_t i = 0; i < count; ++i) fds[i].revents = POLLIN | POLLERR;
      return static_cast<int>(count);
    },
    [](pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
      SystemFaults& f = current_faults;
      // A call without descriptors is just a sleep, so it is counted apart from waits on the line.
      if (count > 0) {
        ++f.watch_calls;
        // Runs before the real wait, so bytes the hook puts into the line can end this same wait.
        if (f.before_watch) f.before_watch();
      } else {
        ++f.sleep_calls;
      }
      // Sleeps stay real even with a read fault set, as there is no descriptor to report ready.
      if (count == 0 || (!f.read_end_of_file && f.read_error == 0))
        return kRealSystemCalls.ppoll(fds, count, timeout, mask);
      for (nfds_t i = 0; i < count; ++i) fds[i].revents = POLLIN | POLLERR;
      return static_cast<int>(count);
    },
    kRealSystemCalls.socket,
    kRealSystemCalls.connect,
    FaultySend,
    FaultyRecv,
    kRealSystemCalls.setsockopt,
    kRealSystemCalls.getsockopt,
    [](const char* host, const char* service, const addrinfo* hints, addrinfo** found) {
      if (current_faults.hold_resolver) return HeldGetaddrinfo(host, service, hints, found);
      return kRealSystemCalls.getaddrinfo(host, service, hints, found);
    },
    kRealSystemCalls.freeaddrinfo,
};

}  // namespace

void FaultySystem::SetUp() {
  current_faults = SystemFaults{};
  {
    const std::lock_guard lock(resolver_gate.mutex);
    // The gate outlives a single test, so an earlier release would otherwise let this test's
    // lookup straight through.
    resolver_gate.waiting = resolver_gate.released = resolver_gate.returned = false;
  }
  System() = kFaultySystemCalls;
}

void FaultySystem::TearDown() { System() = kRealSystemCalls; }

SystemFaults& FaultySystem::faults() { return current_faults; }

// Opens the gate and waits until the lookup has returned, so it is no longer inside the real call
// when the test goes on. If no lookup was held, returned stays false and this takes the full 20
// seconds. The gate stays open until the next SetUp.
void FaultySystem::ReleaseResolver() {
  std::unique_lock lock(resolver_gate.mutex);
  resolver_gate.released = true;
  resolver_gate.changed.notify_all();
  resolver_gate.changed.wait_for(lock, kLongestHold, [] { return resolver_gate.returned; });
}

// Stays true after the release until the real lookup is done.
bool FaultySystem::ResolverHeld() {
  const std::lock_guard lock(resolver_gate.mutex);
  return resolver_gate.waiting && !resolver_gate.returned;
}

}  // namespace qrv500::test
