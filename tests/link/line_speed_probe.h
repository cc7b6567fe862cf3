// The output rate of a terminal in bits per second, as the kernel holds it (also for
// rates that have no termios speed code).
#pragma once

namespace qrv500::test {

long OutputRate(int fd);

}  // namespace qrv500::test
