// Faults a pty or a loopback peer cannot show, put into the link's system-call table:
// refused calls, EIO on the queue counts and reads, an output queue that is partly full,
// modem lines and error counters, sends that take part or nothing, interrupted calls, and
// a resolver that does not answer. Everything not named here goes to the real calls.
#pragma once

#include <linux/serial.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "system_calls.h"

namespace qrv500::test {

struct ModemLineRequest {
  unsigned long request;  // TIOCMBIS or TIOCMBIC
  int lines;
  bool operator==(const ModemLineRequest&) const = default;
};

struct SystemFaults {
  int open_error = 0;       // errno of a refused open
  int flock_error = 0;      // errno of a refused lock
  int tcsetattr_error = 0;  // errno of refused line settings
  int close_error = 0;      // errno of a failed close (the descriptor is closed anyway)
  int input_count_error = 0;   // errno of FIONREAD
  int output_count_error = 0;  // errno of TIOCOUTQ
  std::optional<int> output_waiting;  // what TIOCOUTQ reports
  bool read_end_of_file = false;      // read() returns 0
  int read_error = 0;                 // errno of a failed read()
  // A device whose reads fail or end polls readable at once, as a failed line does.
  std::optional<serial_icounter_struct> error_counters;  // what TIOCGICOUNT reports
  std::vector<ModemLineRequest> modem_requests;          // every modem-line change, in order
  int modem_error = ENOTTY;  // errno of the modem-line ioctls; 0 lets them succeed
  int read_calls = 0;
  int watch_calls = 0;  // ppoll() on the device: a wait for its bytes
  int sleep_calls = 0;  // ppoll() without a device: a sleep until bytes can be in
  std::vector<unsigned long> ioctl_requests;  // every ioctl, in order
  std::function<void()> before_watch;          // runs as the link is about to wait on the device
  std::optional<termios> applied;  // the line settings last given to tcsetattr
  std::optional<std::size_t> send_limit;  // the most that one send() takes
  bool send_blocked = false;               // send() takes nothing (EAGAIN): a peer that never reads
  int send_interrupt_every = 0;            // every n-th send() fails with EINTR first
  int recv_interrupts = 0;                 // this many recv() calls fail with EINTR first
  int send_calls = 0;
  bool hold_resolver = false;  // getaddrinfo() waits until ReleaseResolver()
};

// A fixture whose tests run with the faults of faults().
class FaultySystem : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  static SystemFaults& faults();
  // Lets a held getaddrinfo() go on, and waits until it has returned.
  static void ReleaseResolver();
  // True once a held getaddrinfo() is waiting.
  static bool ResolverHeld();
};

}  // namespace qrv500::test
