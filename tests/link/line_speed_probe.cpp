// Only the kernel's terminal header here: it and <termios.h> both define struct termios.
#include "line_speed_probe.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace qrv500::test {

long OutputRate(int fd) {
  termios2 settings{};
  if (ioctl(fd, TCGETS2, &settings) != 0) return -1;
  return static_cast<long>(settings.c_ospeed);
}

}  // namespace qrv500::test
