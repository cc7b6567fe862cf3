// The system calls of the link's devices, as one replaceable table: tests put faults here
// that a pty or a loopback peer cannot show (modem-line ioctls, a refused line setting,
// EIO, partial sends, EINTR, a resolver that does not answer).
#pragma once

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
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
  int (*ppoll)(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask);
  int (*socket)(int domain, int type, int protocol);
  int (*connect)(int fd, const sockaddr* address, socklen_t size);
  ssize_t (*send)(int fd, const void* buffer, std::size_t size, int flags);
  ssize_t (*recv)(int fd, void* buffer, std::size_t size, int flags);
  int (*setsockopt)(int fd, int level, int name, const void* value, socklen_t size);
  int (*getsockopt)(int fd, int level, int name, void* value, socklen_t* size);
  int (*getaddrinfo)(const char* host, const char* service, const addrinfo* hints,
                     addrinfo** found);
  void (*freeaddrinfo)(addrinfo* found);  // for what getaddrinfo of the same table found
};

// The real calls.
extern const SystemCalls kRealSystemCalls;

// The calls in force; the library itself never changes them.
SystemCalls& System();

// True when fd has something to say (bytes, end of file or an error) within timeout_ms.
bool AwaitInput(int fd, int timeout_ms);

}  // namespace qrv500::link
