#include "comm_port.h"

#include <cerrno>
#include <cstdlib>
#include <new>
#include <optional>
#include <string_view>

#include "default_operations.h"
#include "device_name.h"
#include "link_status.h"
#include "network_line_name.h"
#include "network_line.h"
#include "serial_device.h"

namespace qrv500::link {

namespace {

constexpr std::size_t kFlushChunkSize = 64;
constexpr const char* kDumpNotSupportedLine = "Port dump not supported for this driver";

CommPort* port_list = nullptr;

// How a kind of device opens, and the operations of a port once it is open.
struct DeviceDriver {
  int (*open)(CommPort& port, const std::string& name);
  const CommOperations* operations;
};

constexpr DeviceDriver kSerialDeviceDriver{&OpenSerialDevice, &kSerialDeviceOperations};
constexpr DeviceDriver kRawTcpLineDriver{&OpenRawTcpLine, &kRawTcpLineOperations};
constexpr DeviceDriver kRfc2217LineDriver{&OpenRfc2217Line, &kRfc2217LineOperations};

const DeviceDriver& DriverOf(std::string_view name) {
  const std::optional<LineProtocol> protocol = NetworkLineProtocol(name);
  if (!protocol) return kSerialDeviceDriver;
  return *protocol == LineProtocol::kRfc2217 ? kRfc2217LineDriver : kRawTcpLineDriver;
}

// Handed out when no record can be allocated; it is never in the list nor released.
CommPort& NoMemoryRecord() {
  static CommPort record;
  record.port_index = -1;
  record.status = kStatusNoMemory;
  record.operations = kDefaultOperations;
  record.defaults = &ProcessCommDefaults();
  return record;
}

bool IsNoMemoryRecord(const CommPort* port) {
  static const CommPort& record = NoMemoryRecord();
  return port == &record;
}

void CloseAllPorts() {
  while (port_list != nullptr) port_list->operations.ClosePort(*port_list);
}

void PutAtListHead(CommPort& port) {
  [[maybe_unused]] static const int exit_routine_registered = std::atexit(CloseAllPorts);
  port.next = port_list;
  port_list = &port;
}

void TakeOutOfList(CommPort& port) {
  for (CommPort** link = &port_list; *link != nullptr; link = &(*link)->next) {
    if (*link == &port) {
      *link = port.next;
      port.next = nullptr;
      return;
    }
  }
}

}  // namespace

CommPort::CommPort() = default;
CommPort::~CommPort() = default;

CommDefaults& ProcessCommDefaults() {
  static CommDefaults defaults;
  return defaults;
}

int ReleaseUnopenedPort(CommPort& port) {
  ReleasePortRecord(port);
  return kStatusOk;
}

int DumpNotSupported(CommPort& port, PrintRoutine print) {
  if (print != nullptr) {
    print(kDumpNotSupportedLine);
    print("");
  }
  port.status = kStatusNotSupported;
  return kStatusNotSupported;
}

int ClearStatus(CommPort& port) {
  port.status = kStatusOk;
  return kStatusOk;
}

void ReleasePortRecord(CommPort& port) {
  if (IsNoMemoryRecord(&port)) return;
  TakeOutOfList(port);
  delete &port;
}

bool IsLivePort(const CommPort* port) {
  if (port == nullptr) return false;
  if (IsNoMemoryRecord(port)) return true;
  for (const CommPort* listed = port_list; listed != nullptr; listed = listed->next)
    if (listed == port) return true;
  return false;
}

CommPort* OpenCommPort(int port_index, long baud, char parity, int data_bits, int stop_bits) {
  CommPort* port = new (std::nothrow) CommPort;
  if (port == nullptr) return &NoMemoryRecord();
  port->operations = kDefaultOperations;
  PutAtListHead(*port);
  port->defaults = &ProcessCommDefaults();
  port->device.reset(new (std::nothrow) CommPortDevice);
  if (!port->device) {
    ReleasePortRecord(*port);
    return &NoMemoryRecord();
  }
  port->port_index = port_index;
  port->device->input_queue_size = port->defaults->input_queue_size;
  port->device->output_queue_size = port->defaults->output_queue_size;
  port->status = kStatusOk;
  if (port_index < 0) {
    port->status = kStatusDeviceNotPresent;
    return port;
  }
  const std::string name = DeviceName(port_index);
  const DeviceDriver& driver = DriverOf(name);
  if (driver.open(*port, name) != kStatusOk) return port;
  port->operations = *driver.operations;
  // Its status stays in the record; the port is usable whatever it is.
  const int line_status =
      port->operations.SetLineParameters(*port, baud, parity, data_bits, stop_bits);
  const int line_error = errno;
  // A freshly opened port starts empty: what arrived before, such as a late answer to
  // another program (or a network line's greeting during the open), is not for this one.
  const int flush_status = FlushInput(*port);
  // The first failure is the one reported, with the system's reason for it.
  if (line_status != kStatusOk) {
    port->status = line_status;
    errno = line_error;
  } else {
    port->status = flush_status;
  }
  return port;
}

int FlushInput(CommPort& port) {
  std::uint8_t scratch[kFlushChunkSize];
  for (;;) {
    const int status = port.operations.ReadBlock(port, scratch, sizeof scratch);
    if (status == kStatusBufferEmpty) return kStatusOk;
    if (status != kStatusOk) return status;
    if (port.transfer_count == 0) return kStatusOk;
  }
}

}  // namespace qrv500::link
