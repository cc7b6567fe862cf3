// The serial port driver where a pty alone cannot show the fault.
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "comm_port.h"
#include "default_operations.h"
#include "faulty_system.h"
#include "open_port.h"
#include "output_room_cases.h"
#include "pty_pair.h"
#include "serial_device.h"

namespace qrv500::test {
namespace {

using link::CommPort;

// Joins a real pty, which names port 0, with system calls that fail on request.
class LinkSerialPortFaults : public FaultySystem {
 protected:
  PtyPair pty_{0};
};

// One failure to inject: fault selects the SystemFaults field that receives error, and status is
// what the open must then report.
struct OpenFaultCase {
  const char* name;
  int SystemFaults::*fault;
  int error;
  int status;
};

TEST_F(LinkSerialPortFaults, RefusedOpensMapToTheirStatus) {
  const OpenFaultCase cases[] = {
      {"OpenNoSuchFile", &SystemFaults::open_error, ENOENT, -14},
      {"OpenNoSuchDevice", &SystemFaults::open_error, ENODEV, -14},
      {"OpenAccessDenied", &SystemFaults::open_error, EACCES, -3},
      {"OpenBusy", &SystemFaults::open_error, EBUSY, -3},
      {"OpenIoError", &SystemFaults::open_error, EIO, -1},
      {"LockHeldElsewhere", &SystemFaults::flock_error, EWOULDBLOCK, -3},
  };
  for (const OpenFaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's fault; otherwise the open error of an earlier case would still be
    // set when the lock case runs.
    faults() = SystemFaults{};
    faults().*c.fault = c.error;
    OpenPort port(0);
    EXPECT_EQ(port->status, c.status);
    // A refused open leaves the default operations in the record and no exclusive hold on the
    // terminal.
    EXPECT_EQ(port.ops().ReadBlock, link::kDefaultOperations.ReadBlock);
    EXPECT_FALSE(pty_.Exclusive());
  }
}

// Rejected settings give the same -1 as an I/O error at open, but here the serial driver stays
// attached and its ReadByte still delivers input.
TEST_F(LinkSerialPortFaults, RefusedLineSettingsLeaveAUsablePort) {
  faults().tcsetattr_error = EINVAL;
  OpenPort port(0);
  EXPECT_EQ(port->status, -1);
  pty_.Send({0x5A});
  EXPECT_EQ(port.ops().ReadByte(*port), 0x5A);
}

TEST_F(LinkSerialPortFaults, DtrAndRtsAreRaisedAtOpenAndDroppedAtClose) {
  faults().modem_error = 0;
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  // Both lines rise in one request but drop in two, DTR before RTS. The lists are compared whole,
  // so an extra or reordered request fails too.
  EXPECT_EQ(faults().modem_requests,
            (std::vector<ModemLineRequest>{{TIOCMBIS, TIOCM_DTR | TIOCM_RTS}}));
  EXPECT_EQ(port.Close(), 0);
  EXPECT_EQ(faults().modem_requests,
            (std::vector<ModemLineRequest>{{TIOCMBIS, TIOCM_DTR | TIOCM_RTS},
                                           {TIOCMBIC, TIOCM_DTR},
                                           {TIOCMBIC, TIOCM_RTS}}));
}

// ENOTTY from the modem line requests spoils neither the open nor the close.
TEST_F(LinkSerialPortFaults, DeviceWithoutModemLinesIsNoError) {
  faults().modem_error = ENOTTY;
  OpenPort port(0);
  EXPECT_EQ(port->status, 0);
  EXPECT_EQ(port.Close(), 0);
}

TEST_F(LinkSerialPortFaults, QueueCountsThatFailGiveAPortError) {
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  std::uint8_t buffer[8];
  faults().input_count_error = EIO;
  EXPECT_EQ(port.ops().ReceiveCount(*port), -1);
  // Only the input count is failing here, yet the write is refused as well.
  EXPECT_EQ(port.ops().WriteBlock(*port, buffer, 1), -1);
  EXPECT_EQ(port->status, -1);

  // Now the output count is the one that fails, and no byte may be counted as transferred.
  faults().input_count_error = 0;
  faults().output_count_error = EIO;
  EXPECT_EQ(port.ops().WriteBlock(*port, buffer, 1), -1);
  EXPECT_EQ(port->transfer_count, 0u);
}

TEST_F(LinkSerialPortFaults, ReadsThatFailGiveAPortError) {
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  pty_.Send({1, 2, 3});
  faults().read_error = EIO;
  std::uint8_t buffer[8];
  // A failing read has to give -1, not -8: that is the answer for an empty input, on which a
  // caller would simply keep waiting.
  EXPECT_EQ(port.ops().ReadBlock(*port, buffer, sizeof buffer), -1);
  EXPECT_EQ(port->transfer_count, 0u);
  EXPECT_EQ(port.ops().ReadByte(*port), -1);
  EXPECT_EQ(port->status, -1);
  // The bytes are still there for a read that works.
  faults().read_error = 0;
  EXPECT_EQ(port.ops().ReadByte(*port), 1);
}

// Everything that has arrived comes in with one read; the bytes are then handed out
// without another system call.
TEST_F(LinkSerialPortFaults, OneReadTakesEverythingThatHasArrived) {
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  faults().read_calls = 0;  // not the open's own discard of earlier input
  pty_.Send({10, 11, 12, 13, 14});
  for (int expected = 10; expected <= 14; ++expected) EXPECT_EQ(port.ops().ReadByte(*port), expected);
  EXPECT_EQ(faults().read_calls, 1);
  EXPECT_EQ(port.ops().ReadByte(*port), -8);
  EXPECT_EQ(faults().read_calls, 1);  // waited for the device, without reading it
}

TEST_F(LinkSerialPortFaults, WritesFitTheRoomLeftInTheOutputQueue) {
  // The queue's limit is 1050 bytes. With 1000 queued, 50 fit; of 51, 50 go out and the result is
  // -9. With 2000 queued the room counts as none, not as a negative number.
  const OutputRoomCase cases[] = {
      {"RoomForAll", 1000, 50, 0, 50},
      {"RoomForPart", 1000, 51, -9, 50},
      {"QueueFull", 1050, 1, -9, 0},
      {"QueueOverfull", 2000, 1, -9, 0},
  };
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  ExpectWritesFitTheRoom(faults(), port, cases, 64,
                         [this](std::size_t count) { return pty_.Receive(count); });
}

TEST_F(LinkSerialPortFaults, EndOfFileIsAnErrorNotALoop) {
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  faults().read_calls = 0;  // not the open's own discard of earlier input
  faults().read_end_of_file = true;
  EXPECT_EQ(port.ops().ReadByte(*port), -1);
  EXPECT_EQ(link::FlushInput(*port), -1);
  // One read for ReadByte and one for FlushInput: neither tries again after the end of file.
  EXPECT_EQ(faults().read_calls, 2);
}

TEST_F(LinkSerialPortFaults, FailedCloseStillReleasesTheRecord) {
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  CommPort* record = port.get();
  faults().close_error = EIO;
  EXPECT_EQ(port.Close(), -1);
  // Looked up by the address taken before the close, because the record must be gone even though
  // the device's close reported an error.
  EXPECT_FALSE(link::IsLivePort(record));
}

TEST_F(LinkSerialPortFaults, LineErrorsAccumulateWithoutAStatus) {
  // The counters are there from the open on, all zero, so no error shows until one of them rises.
  faults().error_counters = serial_icounter_struct{};
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  EXPECT_EQ(port->device->line_errors, 0u);

  // One framing error and two overruns set one flag each: line_errors tells the kinds, not how
  // many.
  faults().error_counters->frame = 1;
  faults().error_counters->overrun = 2;
  EXPECT_EQ(port.ops().ReceiveCount(*port), 0);
  EXPECT_EQ(port->device->line_errors, link::kLineErrorFrame | link::kLineErrorOverrun);

  // The frame and overrun counters have not moved since, yet their flags remain beside the new
  // one. A read that finds nothing also picks up the counters.
  faults().error_counters->brk = 1;
  std::uint8_t byte = 0;
  EXPECT_EQ(port.ops().ReadBlock(*port, &byte, 1), -8);
  EXPECT_EQ(port->device->line_errors,
            link::kLineErrorFrame | link::kLineErrorOverrun | link::kLineErrorBreak);
  EXPECT_EQ(port->status, 0);
}

}  // namespace
}  // namespace qrv500::test
