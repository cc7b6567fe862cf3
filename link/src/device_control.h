// ioctl through the system call table, for code that cannot see <termios.h> (the
// kernel's termios2 and glibc's termios do not live in one translation unit).
#pragma once

namespace qrv500::link {

int DeviceControl(int fd, unsigned long request, void* argument);

}  // namespace qrv500::link
