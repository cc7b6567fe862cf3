/*
 * Keeps one process-wide table of system calls, started from the real ones, and sends the helpers'
 * calls through it, so that a replaced entry takes effect at the next call.
 */
#include "system_calls.h"

#include "device_control.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qrv500::link {

// open and ioctl are variadic in the C library, so lambdas give them the table's fixed signatures.
const SystemCalls kRealSystemCalls{
    [](const char* path, int flags) { return ::open(path, flags); },
    ::close,
    ::read,
    ::write,
    [](int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); },
    ::tcgetattr,
    ::tcsetattr,
    ::flock,
    ::poll,
    ::ppoll,
    ::socket,
    ::connect,
    ::send,
    ::recv,
    ::setsockopt,
    ::getsockopt,
    ::getaddrinfo,
    ::freeaddrinfo,
};

SystemCalls& System() {
  static SystemCalls calls = kRealSystemCalls;
  return calls;
}

bool AwaitInput(int fd, int timeout_ms) {
  pollfd watch{fd, POLLIN, 0};
  // A failed poll returns -1, also when a signal cut it short, and so reads as no input.
  return System().poll(&watch, 1, timeout_ms) > 0;
}

int DeviceControl(int fd, unsigned long request, void* argument) {
  return System().ioctl(fd, request, argument);
}

}  // namespace qrv500::link
