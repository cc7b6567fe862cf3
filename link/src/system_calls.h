// The system calls of the link's devices, as one replaceable table: tests put faults here
// that a pty cannot show (modem-line ioctls, a refused line setting, EIO).
#pragma once

#include <poll.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>

namespace qrv500::link {

struct SystemCalls {
  int (*open)(const char* path, int flags);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*write)(int fd, const void* buffer, std::size_t size);
  int (*ioctl)(int fd, unsigned long request, void* argument);
  int (*tcgetattr)(int fd, termios* settings);
  int (*tcsetattr)(int fd, int when, const termios* settings);
  int (*flock)(int fd, int operation);
  int (*poll)(pollfd* fds, nfds_t count, int timeout_ms);
};

// The real calls.
extern const SystemCalls kRealSystemCalls;

// The calls in force; the library itself never changes them.
SystemCalls& System();

// True when fd has something to say (bytes, end of file or an error) within timeout_ms.
bool AwaitInput(int fd, int timeout_ms);

}  // namespace qrv500::link
