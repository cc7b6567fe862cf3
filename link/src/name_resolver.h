// Host names resolved within a deadline. The system's resolver cannot be interrupted, so
// it runs on a thread of its own; a caller that stops waiting leaves the thread to finish
// and to free what it found.
#pragma once

#include <netdb.h>

#include <chrono>
#include <memory>

#include "network_line_name.h"

namespace qrv500::link {

using ResolvedAddresses = std::unique_ptr<addrinfo, void (*)(addrinfo*)>;

// The stream addresses of the host and port. Returns 0 with found set; -14 with errno
// ENXIO when the host does not resolve; -10 with errno ETIMEDOUT when the resolver has
// not answered by the deadline; -1 when no thread could be started.
int ResolveHost(const NetworkAddress& address, std::chrono::steady_clock::time_point deadline,
                ResolvedAddresses& found);

}  // namespace qrv500::link
