// Only the kernel's own terminal header is seen here: it and <termios.h> both define
// struct termios.
#include "custom_line_speed.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

#include "device_control.h"

namespace qrv500::link {

int SetCustomLineSpeed(int fd, long baud) {
  termios2 settings{};
  if (DeviceControl(fd, TCGETS2, &settings) != 0) return -1;
  settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  settings.c_ispeed = static_cast<speed_t>(baud);
  settings.c_ospeed = static_cast<speed_t>(baud);
  return DeviceControl(fd, TCSETS2, &settings);
}

}  // namespace qrv500::link
