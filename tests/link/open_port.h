// A port record owned by a test: closed by its own ClosePort at the end of the scope.
#pragma once

#include "comm_port.h"

namespace qrv500::test {

class OpenPort {
 public:
  explicit OpenPort(int port_index, long baud = 9600, char parity = 'N', int data_bits = 8,
                    int stop_bits = 1)
      : port_(link::OpenCommPort(port_index, baud, parity, data_bits, stop_bits)) {}
  ~OpenPort() {
    if (port_ != nullptr) Close();
  }
  OpenPort(const OpenPort&) = delete;
  OpenPort& operator=(const OpenPort&) = delete;

  link::CommPort& operator*() const { return *port_; }
  link::CommPort* operator->() const { return port_; }
  link::CommPort* get() const { return port_; }
  const link::CommOperations& ops() const { return port_->operations; }

  // The record is gone afterwards.
  int Close() {
    link::CommPort* port = port_;
    port_ = nullptr;
    return port->operations.ClosePort(*port);
  }

 private:
  link::CommPort* port_;
};

}  // namespace qrv500::test
