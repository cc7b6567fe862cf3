// Line rates that have no termios speed code (14400, 128000, ...).
#pragma once

namespace qrv500::link {

// Sets both directions of the open terminal fd to baud bits per second.
// Returns 0, or -1 with errno set when the device refuses.
int SetCustomLineSpeed(int fd, long baud);

}  // namespace qrv500::link
