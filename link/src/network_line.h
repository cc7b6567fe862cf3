// A chassis line over the network: a TCP connection to a terminal server's or ser2net's
// port, raw or with the Telnet COM Port Control of RFC 2217. The same port record as a
// serial device, with an operation table for each protocol.
#pragma once

#include <cstddef>
#include <string>

#include "comm_port.h"

namespace qrv500::link {

// What a line holds unsent beyond its output queue: room for the answers that the far
// end's Telnet negotiation asks for. A far end that leaves more unread has failed the line.
inline constexpr std::size_t kUnsentAllowance = 4096;

// Connect port.device (which must exist) to the line that name gives (tcp://HOST:PORT,
// or rfc2217://HOST:PORT for the second), resolving the host and connecting within 2 s,
// and for RFC 2217 agree the COM Port Control option within the same 2 s. Return
// port.status: 0; -14 for a malformed name (errno EINVAL), a host that does not resolve
// (ENXIO), or a connection refused or unreachable; -10 when the resolver or the host does
// not answer in time (ETIMEDOUT); -6 when the far end does not offer or refuses COM Port
// Control (EPROTONOSUPPORT); -1 for other failures. errno holds the system's reason of a
// failure. On failure no socket stays open and the port keeps its default operations.
int OpenRawTcpLine(CommPort& port, const std::string& name);
int OpenRfc2217Line(CommPort& port, const std::string& name);

// The operations of a connected line. SetLineParameters checks and records the settings
// like a serial device's; over RFC 2217 it also sets the far end's rate, data size,
// parity, stop size and no flow control, and waits for the answers (at most 2 s, else -6
// with errno EPROTO), dropping any data that comes meanwhile; over raw TCP the far end's
// port keeps its own configuration. A connection that closes or fails, or a far end that
// leaves too much unread, makes the line failed: every operation but ClosePort answers -1
// from then on.
extern const CommOperations kRawTcpLineOperations;
extern const CommOperations kRfc2217LineOperations;

}  // namespace qrv500::link
