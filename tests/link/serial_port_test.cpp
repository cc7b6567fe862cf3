// The serial port driver on a real pty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "comm_port.h"
#include "default_operations.h"
#include "faulty_system.h"
#include "line_speed_probe.h"
#include "open_port.h"
#include "pty_pair.h"
#include "serial_device.h"

namespace qrv500::test {
namespace {

using link::CommPort;
using link::IsLivePort;

// Makes one ReadBlock call and cuts the buffer to transfer_count, so a short or failed read
// returns only what was transferred. The call's own result goes to status, since it can differ
// from port.status.
Bytes ReadUpTo(CommPort& port, std::size_t capacity, int& status) {
  Bytes buffer(capacity);
  status = port.operations.ReadBlock(port, buffer.data(), buffer.size());
  buffer.resize(port.transfer_count);
  return buffer;
}

// A single WriteBlock call, which may leave a rest unsent: of 1051 bytes, 1050 are queued and the
// result is -9.
int WriteAll(CommPort& port, const Bytes& bytes) {
  return port.operations.WriteBlock(port, bytes.data(), bytes.size());
}

// Byte i holds i modulo 256, so 256 bytes contain each value once and a lost or swapped neighbour
// shows in a comparison.
Bytes Counting(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

// Gives each test its own pty as port 0, without injected failures.
class LinkSerialPort : public ::testing::Test {
 protected:
  // A Linux serial device starts cooked and with XON/XOFF on: the open must undo it all.
  void CookTerminal() {
    // Flags are added to the settings the terminal already has, which keeps the rest; TCSANOW
    // makes them effective before the open that follows.
    termios cooked = pty_.TerminalSettings();
    cooked.c_iflag |= IXON | IXOFF | ICRNL;
    cooked.c_oflag |= OPOST | ONLCR;
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_cflag |= CRTSCTS | PARENB;
    tcsetattr(pty_.TerminalFd(), TCSANOW, &cooked);
  }

  PtyPair pty_{0};
};

TEST_F(LinkSerialPort, OpensTheNamedDeviceRawAt9600WithoutAnyFlowControl) {
  CookTerminal();
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  EXPECT_EQ(port->port_index, 0);
  EXPECT_EQ(port->defaults, &link::ProcessCommDefaults());
  EXPECT_TRUE(pty_.Exclusive());

  // Read back through the test's own descriptor, so this is what the kernel holds and not what the
  // driver believes it set.
  const termios line = pty_.TerminalSettings();
  EXPECT_EQ(line.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INPCK | ISTRIP), 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  // A pty forces 8 bits without parity by itself, so CSTOPB and CRTSCTS tell the most here;
  // LinkSerialPortLine checks the framing that was asked for.
  EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
  // CLOCAL makes the line ignore carrier loss, and CREAD enables the receiver.
  EXPECT_EQ(line.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B9600));
  // With VMIN 1 and VTIME 0 a blocking read returns as soon as one byte is there, without a timer.
  EXPECT_EQ(line.c_cc[VMIN], 1);
  EXPECT_EQ(line.c_cc[VTIME], 0);
}

TEST_F(LinkSerialPort, EveryByteValuePassesUnchangedBothWays) {
  // Left cooked, the line would change data: ICRNL turns 13 into 10 on input, ONLCR turns 10 into
  // 13 and 10 on output, and XON/XOFF swallows 17 and 19.
  CookTerminal();
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  Bytes all = Counting(256);

  pty_.Send(all);
  Bytes received;
  // Reads of 64 need at least four rounds for 256 bytes. Send has waited until all of them were
  // readable, so no round may come back empty.
  while (received.size() < all.size()) {
    int status = 0;
    const Bytes chunk = ReadUpTo(*port, 64, status);
    ASSERT_EQ(status, 0);
    received.insert(received.end(), chunk.begin(), chunk.end());
  }
  EXPECT_EQ(Hex(received), Hex(all));

  ASSERT_EQ(WriteAll(*port, all), 0);
  EXPECT_EQ(Hex(pty_.Receive(all.size())), Hex(all));
}

TEST_F(LinkSerialPort, EmptyInputGivesBufferEmptyAndKeepsTheStatus) {
  OpenPort port(0);
  port->status = -9;  // an earlier failure stays visible
  int status = 0;
  EXPECT_TRUE(ReadUpTo(*port, 64, status).empty());
  EXPECT_EQ(status, -8);
  EXPECT_EQ(port->transfer_count, 0u);
  EXPECT_EQ(port.ops().ReadByte(*port), -8);
  EXPECT_EQ(port.ops().ReceiveCount(*port), 0);
  EXPECT_EQ(port->status, -9);
}

// A late answer to an earlier run of a program must not become this run's answer.
TEST_F(LinkSerialPort, InputFromBeforeTheOpenIsDiscarded) {
  // Send returns once the 100 bytes can be read, so they are surely queued before the open starts.
  pty_.Send(Counting(100));
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  EXPECT_EQ(port.ops().ReceiveCount(*port), 0);
  EXPECT_EQ(port.ops().ReadByte(*port), -8);
  // Only input from before the open is lost; a byte sent afterwards arrives.
  pty_.Send({42});
  EXPECT_EQ(port.ops().ReadByte(*port), 42);
}

// Passed on as a signed char, 255 would become -1 and 200 would become -56, which a caller would
// take for error statuses.
TEST_F(LinkSerialPort, ReadByteGivesHighValuesUnsigned) {
  OpenPort port(0);
  pty_.Send({200, 255, 128});
  EXPECT_EQ(port.ops().ReadByte(*port), 200);
  EXPECT_EQ(port.ops().ReadByte(*port), 255);
  EXPECT_EQ(port.ops().ReadByte(*port), 128);
  EXPECT_EQ(port.ops().ReadByte(*port), -8);
}

TEST_F(LinkSerialPort, ReadBlockTakesOnlyWhatHasArrived) {
  struct Case {
    const char* name;
    std::size_t waiting;
    std::size_t capacity;
  };
  // In MoreThanAsked 10 bytes wait and 3 are asked for: 3 come and ReceiveCount still says 7.
  // Asking for 0 bytes succeeds and leaves all 5 waiting.
  const Case cases[] = {
      {"FewerThanAsked", 10, 64},
      {"MoreThanAsked", 10, 3},
      {"ExactlyAsked", 64, 64},
      {"NothingAsked", 5, 0},
  };
  OpenPort port(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes sent = Counting(c.waiting);
    pty_.Send(sent);
    // A value no case expects, so a status that was never written would show.
    int status = -99;
    const Bytes got = ReadUpTo(*port, c.capacity, status);
    EXPECT_EQ(status, 0);
    const std::size_t taken = std::min(c.waiting, c.capacity);
    EXPECT_EQ(got, Bytes(sent.begin(), sent.begin() + static_cast<long>(taken)));
    EXPECT_EQ(port.ops().ReceiveCount(*port), static_cast<int>(c.waiting - taken));
    // Removes what the case left over, such as the 7 bytes of MoreThanAsked, which would otherwise
    // head the next case's input.
    EXPECT_EQ(link::FlushInput(*port), 0);
  }
}

TEST_F(LinkSerialPort, FlushInputDropsEverythingWaiting) {
  OpenPort port(0);
  pty_.Send(Counting(200));
  EXPECT_EQ(link::FlushInput(*port), 0);
  // Input can wait in the driver or in the terminal's queue, so both are asked. The second flush
  // shows that having nothing to drop is no error.
  EXPECT_EQ(port.ops().ReceiveCount(*port), 0);
  EXPECT_EQ(pty_.InputWaiting(), 0);
  EXPECT_EQ(link::FlushInput(*port), 0);
}

TEST_F(LinkSerialPort, WriteBlockQueuesNoMoreThanTheFreeRoom) {
  OpenPort port(0);
  ASSERT_EQ(WriteAll(*port, Counting(1050)), 0);
  EXPECT_EQ(port->transfer_count, 1050u);
  // Takes the first block off the line, so that the next Receive sees only the second one.
  EXPECT_EQ(pty_.Receive(1050).size(), 1050u);

  // One byte more than the room: 1050 go out, -9 reports the shortfall, and transfer_count tells
  // the caller where to go on.
  const Bytes block = Counting(1051);
  EXPECT_EQ(WriteAll(*port, block), -9);
  EXPECT_EQ(port->transfer_count, 1050u);
  EXPECT_EQ(port->status, -9);
  EXPECT_EQ(pty_.Receive(1050), Bytes(block.begin(), block.begin() + 1050));
  // Nothing behind the room went out: the next byte on the line is the marker.
  ASSERT_EQ(WriteAll(*port, {0xAB}), 0);
  EXPECT_EQ(pty_.Receive(1), Bytes{0xAB});
}

TEST_F(LinkSerialPort, WriteBlockOfNothingSucceeds) {
  OpenPort port(0);
  // A count of 0 makes the null pointer acceptable, and the result is success.
  EXPECT_EQ(port.ops().WriteBlock(*port, nullptr, 0), 0);
  EXPECT_EQ(port->transfer_count, 0u);
}

// One call of SetLineParameters and its outcome: -25 refuses the rate, -26 the parity and -28 the
// stop bits.
struct LineCase {
  const char* name;
  long baud;
  char parity;
  int data_bits;
  int stop_bits;
  int status;
  tcflag_t framing;  // applied character size, parity and stop bits when status is 0
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// A pty keeps the rate but forces 8 bits without parity: the framing is read from what
// the driver handed to tcsetattr.
class LinkSerialPortLine : public FaultySystem, public ::testing::WithParamInterface<LineCase> {
 protected:
  PtyPair pty_{0};
};

TEST_P(LinkSerialPortLine, SetLineParametersValidatesAndApplies) {
  const LineCase& c = GetParam();
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  // The open has already set the line. Without this reset its settings would still be recorded,
  // and a refusal would look as if it had changed something.
  faults().applied.reset();
  const int status =
      port.ops().SetLineParameters(*port, c.baud, c.parity, c.data_bits, c.stop_bits);
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(port->status, c.status);
  if (c.status != 0) {
    // Refused parameters must not get as far as tcsetattr, so the line keeps the 9600 baud of the
    // open.
    EXPECT_FALSE(faults().applied.has_value());
    EXPECT_EQ(OutputRate(pty_.TerminalFd()), 9600);
    return;
  }
  ASSERT_TRUE(faults().applied.has_value());
  // CMSPAR makes the parity bit constant: with PARODD it is mark, without it space. Leaving either
  // flag out of the mask would let mix-ups pass.
  const tcflag_t framing = faults().applied->c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
  EXPECT_EQ(framing, c.framing);
  EXPECT_EQ(OutputRate(pty_.TerminalFd()), c.baud);
}

// The rates accepted are not those termios has constants for: 14400, 128000 and 256000 have none
// and pass, while 115200 has one and is refused.
INSTANTIATE_TEST_SUITE_P(
    Parameters, LinkSerialPortLine,
    ::testing::Values(
        LineCase{"LowerCaseNone", 19200, 'n', 8, 1, 0, CS8},
        LineCase{"OddSixData", 600, 'O', 6, 1, 0, CS6 | PARENB | PARODD},
        LineCase{"Mark", 57600, 'm', 8, 2, 0, CS8 | PARENB | PARODD | CMSPAR | CSTOPB},
        LineCase{"EvenSevenTwo", 4800, 'E', 7, 2, 0, CS7 | PARENB | CSTOPB},
        LineCase{"Space", 1200, 'S', 8, 1, 0, CS8 | PARENB | CMSPAR},
        LineCase{"Rate128000", 128000, 'N', 8, 1, 0, CS8},
        LineCase{"Rate256000", 256000, 'N', 8, 1, 0, CS8},
        LineCase{"Rate14400", 14400, 'N', 8, 1, 0, CS8},
        LineCase{"Rate115200", 115200, 'N', 8, 1, -25, 0},
        LineCase{"ParityX", 9600, 'X', 8, 1, -26, 0},
        LineCase{"ThreeStopBits", 9600, 'N', 8, 3, -28, 0}),
    ::testing::PrintToStringParamName());

// A successful call replaces the -25 in port->status, unlike an empty read, which leaves an
// earlier failure there.
TEST_F(LinkSerialPort, GoodLineParametersAfterARefusalReportSuccess) {
  OpenPort port(0);
  ASSERT_EQ(port.ops().SetLineParameters(*port, 115200, 'N', 8, 1), -25);
  EXPECT_EQ(port.ops().SetLineParameters(*port, 9600, 'N', 8, 1), 0);
  EXPECT_EQ(port->status, 0);
}

TEST_F(LinkSerialPort, CloseGivesTheDeviceBack) {
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  CommPort* record = port.get();
  EXPECT_EQ(port.Close(), 0);
  EXPECT_FALSE(IsLivePort(record));
  EXPECT_FALSE(pty_.Exclusive());
  // A hold left over from the first open would show here as status -3.
  OpenPort again(0);
  EXPECT_EQ(again->status, 0);
}

TEST_F(LinkSerialPort, SecondOpenInThisProcessIsInUse) {
  OpenPort first(0);
  ASSERT_EQ(first->status, 0);
  OpenPort second(0);
  EXPECT_EQ(second->status, -3);
  // The refused port keeps the default operations and still closes with 0, so a caller can clean
  // up after either outcome in the same way.
  EXPECT_EQ(second.ops().ReadBlock, link::kDefaultOperations.ReadBlock);
  EXPECT_EQ(second.Close(), 0);
  // The refused open took nothing from the holder.
  EXPECT_TRUE(pty_.Exclusive());
  pty_.Send({42});
  EXPECT_EQ(first.ops().ReadByte(*first), 42);
}

TEST_F(LinkSerialPort, SecondOpenFromAnotherProcessIsInUse) {
  // The parent holds the port while the statement below runs in a child process. The child's exit
  // code is the negated status, so -3 arrives as 3.
  OpenPort first(0);
  ASSERT_EQ(first->status, 0);
  // _exit: the child must not run the exit processing on the records it inherited.
  EXPECT_EXIT(_exit(-link::OpenCommPort(0, 9600, 'N', 8, 1)->status),
              ::testing::ExitedWithCode(3), "");
  EXPECT_TRUE(pty_.Exclusive());
}

// Every slot but ClosePort, Dump and ClearStatus, called on a port whose open failed.
const std::vector<std::pair<const char*, std::function<int(CommPort&)>>> kOtherOperations{
    {"ReadByte", [](CommPort& p) { return p.operations.ReadByte(p); }},
    {"Reserved1", [](CommPort& p) { return p.operations.Reserved1(p); }},
    {"WriteByte", [](CommPort& p) { return p.operations.WriteByte(p, 0x55); }},
    {"SetLineParameters",
     [](CommPort& p) { return p.operations.SetLineParameters(p, 9600, 'N', 8, 1); }},
    {"SetSoftwareFlowControl", [](CommPort& p) { return p.operations.SetSoftwareFlowControl(p, 0); }},
    {"SetCtsRtsHandshake", [](CommPort& p) { return p.operations.SetCtsRtsHandshake(p, 0); }},
    {"SetDsrDtrHandshake", [](CommPort& p) { return p.operations.SetDsrDtrHandshake(p, 0); }},
    {"SetDtr", [](CommPort& p) { return p.operations.SetDtr(p, 1); }},
    {"SetRts", [](CommPort& p) { return p.operations.SetRts(p, 1); }},
    {"TransmitFree", [](CommPort& p) { return p.operations.TransmitFree(p); }},
    {"TransmitCount", [](CommPort& p) { return p.operations.TransmitCount(p); }},
    {"ReceiveFree", [](CommPort& p) { return p.operations.ReceiveFree(p); }},
    {"ReceiveCount", [](CommPort& p) { return p.operations.ReceiveCount(p); }},
    {"ClearTransmit", [](CommPort& p) { return p.operations.ClearTransmit(p); }},
    {"WriteBlock",
     [](CommPort& p) {
       const std::uint8_t byte = 1;
       return p.operations.WriteBlock(p, &byte, 1);
     }},
    {"ReadBlock",
     [](CommPort& p) {
       std::uint8_t byte = 0;
       return p.operations.ReadBlock(p, &byte, 1);
     }},
    {"SendBreak", [](CommPort& p) { return p.operations.SendBreak(p, 10); }},
    {"ModemStatus", [](CommPort& p) { return p.operations.ModemStatus(p); }},
    {"LineStatus", [](CommPort& p) { return p.operations.LineStatus(p); }},
    {"ClearLineStatus", [](CommPort& p) { return p.operations.ClearLineStatus(p); }},
    {"Reserved2", [](CommPort& p) { return p.operations.Reserved2(p); }},
};

// Collect has no parameter for a destination, so the lines gather here; a test has to clear the
// list before each dump.
std::vector<std::string> printed;
void Collect(const char* line) { printed.emplace_back(line); }

// An open that must fail, and its status: -14 when there is no such device, -1 when the path opens
// but is no terminal.
struct FailedOpenCase {
  const char* name;
  int port_index;
  const char* device;  // what QRV500_COM1 names; null leaves the pty's name
  int status;
};

void PrintTo(const FailedOpenCase& c, std::ostream* os) { *os << c.name; }

class LinkSerialPortFailedOpen : public ::testing::TestWithParam<FailedOpenCase> {
 protected:
  PtyPair pty_{0};
};

TEST_P(LinkSerialPortFailedOpen, KeepsTheDefaultOperations) {
  const FailedOpenCase& c = GetParam();
  // The fixture's pty has already put its own name into the variable, so the case's device must be
  // set after that, in the test body.
  if (c.device != nullptr) setenv("QRV500_COM1", c.device, 1);
  OpenPort port(c.port_index);
  EXPECT_EQ(port->status, c.status);
  EXPECT_EQ(port->port_index, c.port_index);
  for (const auto& [name, call] : kOtherOperations) {
    SCOPED_TRACE(name);
    // Zeroed before each call, so the -24 found afterwards comes from this operation and not from
    // the one before.
    port->status = 0;
    EXPECT_EQ(call(*port), -24);
    EXPECT_EQ(port->status, -24);
  }
  printed.clear();
  EXPECT_EQ(port.ops().Dump(*port, Collect), -24);
  EXPECT_EQ(printed, (std::vector<std::string>{"Port dump not supported for this driver", ""}));
  // ClearStatus works even without a driver: it succeeds and puts the status back to 0.
  EXPECT_EQ(port.ops().ClearStatus(*port), 0);
  EXPECT_EQ(port->status, 0);
  CommPort* record = port.get();
  EXPECT_EQ(port.Close(), 0);
  EXPECT_FALSE(IsLivePort(record));
}

// A negative index fails like a missing device. /dev/null does exist and opens, so it is turned
// down later and with another status.
INSTANTIATE_TEST_SUITE_P(
    Failures, LinkSerialPortFailedOpen,
    ::testing::Values(FailedOpenCase{"NegativeIndex", -1, nullptr, -14},
                      FailedOpenCase{"MissingDevice", 0, "/nonexistent/ttyQRV", -14},
                      FailedOpenCase{"NotATerminal", 0, "/dev/null", -1}),
    ::testing::PrintToStringParamName());

TEST_F(LinkSerialPort, PeerThatHangsUpGivesErrorsNotAHang) {
  OpenPort port(0);
  ASSERT_EQ(port->status, 0);
  pty_.HangUp();
  // A caller that polls takes -8 as a reason to try again, so after a hang-up no call may return
  // it. The many rounds show that the error lasts and that each call returns.
  for (int call = 0; call < 1000; ++call) {
    const int byte = port.ops().ReadByte(*port);
    ASSERT_LT(byte, 0);
    ASSERT_NE(byte, -8);
  }
  EXPECT_LT(port.ops().ReceiveCount(*port), 0);
  EXPECT_LT(WriteAll(*port, {1, 2, 3}), 0);
  EXPECT_EQ(link::FlushInput(*port), -1);
  CommPort* record = port.get();
  // The close may report the hang-up or succeed; either way the record has to be released.
  EXPECT_LE(port.Close(), 0);
  EXPECT_FALSE(IsLivePort(record));
}

// Both pairs belong to the parent and outlive the child, so the terminals can still be examined
// once the child has gone.
TEST(LinkPortExit, ExitProcessingClosesEveryPortStillOpen) {
  PtyPair com1(0);
  PtyPair com2(1);
  // The child opens both ports and leaves through std::exit, which runs the exit processing that
  // _exit would skip. Code 1 means that an open failed, so the checks below would prove nothing.
  EXPECT_EXIT(
      {
        const bool opened = link::OpenCommPort(0, 9600, 'N', 8, 1)->status == 0 &&
                            link::OpenCommPort(1, 9600, 'N', 8, 1)->status == 0;
        std::exit(opened ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The kernel's own close at exit leaves a pty exclusive; only ClosePort gives it back.
  EXPECT_FALSE(com1.Exclusive());
  EXPECT_FALSE(com2.Exclusive());
}

}  // namespace
}  // namespace qrv500::test
