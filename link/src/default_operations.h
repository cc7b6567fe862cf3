// The operations of a port whose device is not open: every slot records and answers -24,
// except ClosePort (releases the record), Dump (says so) and ClearStatus.
#pragma once

#include "comm_port.h"
#include "link_status.h"

namespace qrv500::link {

template <int Status, typename... Args>
int RecordStatus(CommPort& port, Args...) {
  port.status = Status;
  return Status;
}

// Converts to the operation of whatever slot it initialises that records and answers Status.
template <int Status>
struct Answering {
  template <typename... Args>
  using Operation = int (*)(CommPort&, Args...);

  template <typename... Args>
  constexpr operator Operation<Args...>() const {
    return &RecordStatus<Status, Args...>;
  }
};

int ReleaseUnopenedPort(CommPort& port);
int DumpNotSupported(CommPort& port, PrintRoutine print);
int ClearStatus(CommPort& port);

inline constexpr Answering<kStatusNotSupported> kNotSupported{};

inline constexpr CommOperations kDefaultOperations{
    kNotSupported,        // ReadByte
    kNotSupported,        // Reserved1
    kNotSupported,        // WriteByte
    &ReleaseUnopenedPort, // ClosePort
    kNotSupported,        // SetLineParameters
    kNotSupported,        // SetSoftwareFlowControl
    kNotSupported,        // SetCtsRtsHandshake
    kNotSupported,        // SetDsrDtrHandshake
    kNotSupported,        // SetDtr
    kNotSupported,        // SetRts
    kNotSupported,        // TransmitFree
    kNotSupported,        // TransmitCount
    kNotSupported,        // ReceiveFree
    kNotSupported,        // ReceiveCount
    kNotSupported,        // ClearTransmit
    kNotSupported,        // WriteBlock
    kNotSupported,        // ReadBlock
    &DumpNotSupported,    // Dump
    kNotSupported,        // SendBreak
    kNotSupported,        // ModemStatus
    kNotSupported,        // LineStatus
    kNotSupported,        // ClearLineStatus
    kNotSupported,        // Reserved2
    &ClearStatus,         // ClearStatus
};

}  // namespace qrv500::link
