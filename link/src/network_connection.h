// The TCP connection of a network line, made within a deadline.
#pragma once

#include <chrono>

#include "network_line_name.h"

namespace qrv500::link {

// Resolves the host and connects to each of its addresses in turn until one answers, all
// by the deadline. Returns 0 with fd a connected non-blocking socket; -14 for a host that
// does not resolve or a connection refused or unreachable; -10 at the deadline; -1 for
// other failures. errno holds the system's reason of a failure.
int ConnectNetworkLine(const NetworkAddress& address,
                       std::chrono::steady_clock::time_point deadline, int& fd);

// Milliseconds left until the deadline, 0 once it has passed.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline);

}  // namespace qrv500::link
