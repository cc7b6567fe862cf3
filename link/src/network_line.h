// A chassis line over the network: a TCP connection to a terminal server's or ser2net's
// port, raw or with the Telnet COM Port Control of RFC 2217. The same port record as a
// serial device, with its own operations.
#pragma once

#include <string>

#include "comm_port.h"

namespace qrv500::link {

// Connects port.device (which must exist) to the line that name (tcp://HOST:PORT or
// rfc2217://HOST:PORT) gives, within 2 s, and for RFC 2217 agrees the COM Port Control
// option within the same 2 s. Returns port.status: 0; -14 for a malformed name, a host
// that does not resolve, or a connection refused or unreachable; -10 when the host does
// not answer in time; -6 when the far end does not offer or refuses COM Port Control;
// -1 for other failures. On failure no socket stays open.
int OpenNetworkLine(CommPort& port, const std::string& name);

// The operations of a connected network line. SetLineParameters checks and records the
// settings like a serial device's; over RFC 2217 it also sets the far end's rate, data
// size, parity, stop size and no flow control, and waits for the answers (at most 2 s,
// else -6); over raw TCP the far end's port keeps its own configuration. A connection that
// has closed or failed gives -1 from every operation at once.
extern const CommOperations kNetworkLineOperations;

}  // namespace qrv500::link
