// What a network line keeps beside its socket.
#pragma once

#include <string>

#include "output_queue.h"
#include "telnet_stream.h"

namespace qrv500::link {

struct NetworkSession {
  TelnetStream telnet;  // RFC 2217 only
  OutputQueue unsent;
  std::string far_end_report;  // why the far end failed the open, when errno cannot say
};

}  // namespace qrv500::link
