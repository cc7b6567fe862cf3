// The serial port record: one per open attempt, carrying its own table of operations.
// A port starts with the default operations (every slot answers -24) and gets the real
// ones once its device is open, so no operation checks whether the port is usable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qrv500::link {

struct CommPort;
struct CommPortDevice;

// Receives one line of text (no line end) from Dump.
using PrintRoutine = void (*)(const char* line);

// The 24 slots, in the driver's fixed order. Every operation takes the port first and
// returns a status (0 or negative) unless it says otherwise.
struct CommOperations {
  // 0 to 255, or -8 when none has come. The only operation that waits: when nothing is
  // buffered, until the port's awaited bytes can be in, at most until the calendar second
  // changes (input_wait.h). A caller that polls for an answer thus sleeps until the bytes
  // it needs are there, and is never held back once they are.
  int (*ReadByte)(CommPort& port);
  int (*Reserved1)(CommPort& port);
  int (*WriteByte)(CommPort& port, int byte);
  int (*ClosePort)(CommPort& port);  // releases the record: the port is gone afterwards
  int (*SetLineParameters)(CommPort& port, long baud, char parity, int data_bits, int stop_bits);
  int (*SetSoftwareFlowControl)(CommPort& port, int on);
  int (*SetCtsRtsHandshake)(CommPort& port, int on);
  int (*SetDsrDtrHandshake)(CommPort& port, int on);
  int (*SetDtr)(CommPort& port, int on);
  int (*SetRts)(CommPort& port, int on);
  int (*TransmitFree)(CommPort& port);
  int (*TransmitCount)(CommPort& port);
  int (*ReceiveFree)(CommPort& port);
  int (*ReceiveCount)(CommPort& port);  // bytes waiting, or a negative status
  int (*ClearTransmit)(CommPort& port);
  int (*WriteBlock)(CommPort& port, const std::uint8_t* bytes, std::size_t count);
  int (*ReadBlock)(CommPort& port, std::uint8_t* buffer, std::size_t capacity);
  int (*Dump)(CommPort& port, PrintRoutine print);
  int (*SendBreak)(CommPort& port, int milliseconds);
  int (*ModemStatus)(CommPort& port);
  int (*LineStatus)(CommPort& port);
  int (*ClearLineStatus)(CommPort& port);
  int (*Reserved2)(CommPort& port);
  int (*ClearStatus)(CommPort& port);
};
static_assert(sizeof(CommOperations) == 24 * sizeof(void (*)()));

// Driver defaults, one record per process, created on first use and never released.
struct CommDefaults {
  std::uint32_t input_queue_size = 1050;
  std::uint32_t output_queue_size = 1050;
};

struct CommPort {
  std::unique_ptr<CommPortDevice> device;  // absent until the device is opened
  CommPort* next = nullptr;                // the process-wide port list
  int port_index = 0;                      // 0 is COM1; -1 in the no-memory record
  int status = 0;                          // last status an operation recorded
  std::size_t transfer_count = 0;          // bytes moved by the last ReadBlock or WriteBlock
  std::size_t awaited = 1;                 // bytes the reader needs before it can use any
  CommOperations operations{};
  CommDefaults* defaults = nullptr;

  CommPort();
  ~CommPort();
  CommPort(const CommPort&) = delete;
  CommPort& operator=(const CommPort&) = delete;
};

CommDefaults& ProcessCommDefaults();

// Opens port index port_index (0 is COM1) with the given line settings. Never returns
// null: the record's status tells the outcome (0, -14 no such device, -3 in use, -5 no
// memory, -1 other failure, or a status of SetLineParameters). A record whose open failed
// keeps the default operations; its ClosePort only releases it. Release every record with
// its ClosePort; records still open at process exit are closed then.
CommPort* OpenCommPort(int port_index, long baud, char parity, int data_bits, int stop_bits);

// True while port is a record that ClosePort has not released yet.
bool IsLivePort(const CommPort* port);

// Reads and drops 64-byte chunks until a read moves no byte. Returns 0, or the first
// status of ReadBlock other than -8.
int FlushInput(CommPort& port);

// Takes the record out of the port list and releases it (with its device).
void ReleasePortRecord(CommPort& port);

}  // namespace qrv500::link
