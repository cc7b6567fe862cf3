// What a network line keeps beside its socket.
#pragma once

#include "output_queue.h"
#include "telnet_stream.h"

namespace qrv500::link {

struct NetworkSession {
  TelnetStream telnet;  // RFC 2217 only
  OutputQueue unsent;
};

}  // namespace qrv500::link
