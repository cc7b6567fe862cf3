// ReadBlock and ReadByte over a device's input buffer, for any device whose fill takes
// one system call's worth of input into it (0 with bytes, -8 with none, or a failure).
#pragma once

#include <cstddef>
#include <cstdint>

#include "comm_port.h"
#include "comm_port_device.h"
#include "input_wait.h"
#include "link_status.h"
#include "system_calls.h"

namespace qrv500::link {

using FillInputFunction = int (*)(CommPort& port);

template <FillInputFunction Fill>
int ReadBufferedBlock(CommPort& port, std::uint8_t* buffer, std::size_t capacity) {
  port.transfer_count = 0;
  CommPortDevice& device = *port.device;
  if (device.input.empty())
    if (const int status = Fill(port); status != kStatusOk) return status;
  port.transfer_count = device.input.TakeInto(buffer, capacity);
  return kStatusOk;
}

// Waits on the device when nothing is buffered (input_wait.h).
template <const WaitingDevice& Device>
int ReadBufferedByte(CommPort& port) {
  CommPortDevice& device = *port.device;
  if (device.input.empty())
    if (const int status = WaitForInput(port, Device); status != kStatusOk) return status;
  return device.input.Take();
}

}  // namespace qrv500::link
