// What a network line keeps beside its socket.
#pragma once

#include "network_address.h"
#include "telnet_stream.h"

namespace qrv500::link {

struct NetworkSession {
  LineProtocol protocol = LineProtocol::kRawTcp;
  TelnetStream telnet;  // RFC 2217 only
  TelnetBytes unsent;   // bytes for the socket that it has not taken yet
};

}  // namespace qrv500::link
