// The network line's port operations against a loopback peer played by the test.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "comm_port.h"
#include "comm_port_device.h"
#include "faulty_system.h"
#include "loopback_listener.h"
#include "open_port.h"
#include "output_room_cases.h"
#include "test_frames.h"

namespace qrv500::test {
namespace {

// The far end of COM1 as a tcp:// line on the loopback.
class LoopbackPeer {
 public:
  LoopbackPeer() {
    std::uint16_t port = 0;
    listener_ = ListenOnLoopback(port);
    setenv("QRV500_COM1", ("tcp://127.0.0.1:" + std::to_string(port)).c_str(), 1);
  }
  ~LoopbackPeer() {
    if (peer_ >= 0) close(peer_);
    close(listener_);
    unsetenv("QRV500_COM1");
  }

  void Accept() { peer_ = accept(listener_, nullptr, nullptr); }
  void Send(const Bytes& bytes) { send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // The bytes the link sent, until count have come or a second has passed.
  Bytes Receive(std::size_t count) {
    Bytes received;
    while (received.size() < count) {
      pollfd watch{peer_, POLLIN, 0};
      if (poll(&watch, 1, 1000) <= 0) break;
      std::uint8_t chunk[2048];
      const ssize_t n = recv(peer_, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      received.insert(received.end(), chunk, chunk + n);
    }
    return received;
  }
  void Close() {
    close(peer_);
    peer_ = -1;
  }

 private:
  int listener_ = -1;
  int peer_ = -1;
};

// True once the peer's bytes have arrived, within a second.
bool WaitForInput(OpenPort& port) {
  for (int wait = 0; wait < 100; ++wait) {
    if (port.ops().ReceiveCount(*port) > 0) return true;
    pollfd watch{port->device->fd, POLLIN, 0};
    poll(&watch, 1, 10);
  }
  return false;
}

class LinkNetworkLineOpen : public FaultySystem {};

class LinkNetworkLinePort : public FaultySystem {
 protected:
  void SetUp() override {
    FaultySystem::SetUp();
    port_.emplace(0);
    ASSERT_EQ((*port_)->status, 0);
    peer_.Accept();
  }
  void TearDown() override {
    port_.reset();
    FaultySystem::TearDown();
  }

  LoopbackPeer peer_;
  std::optional<OpenPort> port_;
};

// The socket's unsent bytes stand for the output queue, so the room rule of a serial
// device holds on the network too.
TEST_F(LinkNetworkLinePort, WritesFitTheRoomLeftInTheOutputQueue) {
  const OutputRoomCase cases[] = {
      {"RoomForAll", 1000, 50, 0, 50},
      {"RoomForPart", 1000, 51, -9, 50},
      {"QueueFull", 1050, 1, -9, 0},
      {"EmptyQueueTakes1050", 0, 1051, -9, 1050},
  };
  ExpectWritesFitTheRoom(faults(), *port_, cases, 1100,
                         [this](std::size_t count) { return peer_.Receive(count); });
}

// A peer that never reads: the socket takes nothing, and what the line holds for it
// counts against the room, however the writes are cut.
TEST_F(LinkNetworkLineOpen, BytesTheSocketHasNotTakenFillTheRoom) {
  const std::size_t block_sizes[] = {1, 100, 1049, 1050, 4000};
  Bytes block(4000, 0x5A);
  for (const std::size_t size : block_sizes) {
    SCOPED_TRACE(size);
    LoopbackPeer peer;
    OpenPort port(0);
    ASSERT_EQ(port->status, 0);
    peer.Accept();
    faults().send_blocked = true;
    std::size_t total = 0;
    for (int write = 0; write < 2000 && total < 1050; ++write) {
      port.ops().WriteBlock(*port, block.data(), size);
      ASSERT_GT(port->transfer_count, 0u) << "room left: " << 1050 - total;
      total += port->transfer_count;
    }
    EXPECT_EQ(total, 1050u);
    EXPECT_EQ(port.ops().WriteBlock(*port, block.data(), 1), -9);
    EXPECT_EQ(port->transfer_count, 0u);
  }
}

// Sends that take part of what they are given, or are interrupted, still hand over the
// whole block within the one write.
TEST_F(LinkNetworkLinePort, PartialAndInterruptedSendsHandOverTheWholeBlock) {
  struct Case {
    const char* name;
    std::size_t send_limit;
    int interrupt_every;
  };
  const Case cases[] = {
      {"OneByteASend", 1, 0},
      {"SevenBytesEveryThirdInterrupted", 7, 3},
      {"EverySecondInterrupted", 1050, 2},
  };
  Bytes block(1000);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    faults().send_limit = c.send_limit;
    faults().send_interrupt_every = c.interrupt_every;
    ASSERT_EQ(port_->ops().WriteBlock(**port_, block.data(), block.size()), 0);
    EXPECT_EQ((*port_)->transfer_count, block.size());
    faults().send_limit.reset();
    faults().send_interrupt_every = 0;
    EXPECT_EQ(peer_.Receive(block.size()), block);
  }
}

TEST_F(LinkNetworkLinePort, AnInterruptedReceiveIsTriedAgain) {
  OpenPort& port = *port_;
  peer_.Send({0x42});
  ASSERT_TRUE(WaitForInput(port));
  faults().recv_interrupts = 2;
  EXPECT_EQ(port.ops().ReadByte(*port), 0x42);
  peer_.Send({0x43});
  ASSERT_TRUE(WaitForInput(port));
  faults().recv_interrupts = 1;
  std::uint8_t rest[4];
  EXPECT_EQ(port.ops().ReadBlock(*port, rest, sizeof rest), 0);
  EXPECT_EQ(Bytes(rest, rest + port->transfer_count), Bytes{0x43});
}

TEST_F(LinkNetworkLinePort, ReceivedBytesCountAndComeOutInOrder) {
  OpenPort& port = *port_;
  peer_.Send({155, 255, 0, 17, 19});
  EXPECT_EQ(port.ops().ReadByte(*port), 155);
  EXPECT_EQ(port.ops().ReceiveCount(*port), 4);
  std::uint8_t rest[8];
  EXPECT_EQ(port.ops().ReadBlock(*port, rest, sizeof rest), 0);
  EXPECT_EQ(Bytes(rest, rest + port->transfer_count), (Bytes{255, 0, 17, 19}));
  EXPECT_EQ(port.ops().ReadByte(*port), -8);
  EXPECT_EQ(port.ops().ReceiveCount(*port), 0);
}

TEST_F(LinkNetworkLinePort, APeerThatClosesGivesFailuresNotAHang) {
  OpenPort& port = *port_;
  peer_.Close();
  for (int call = 0; call < 100; ++call) {
    const int byte = port.ops().ReadByte(*port);
    ASSERT_LT(byte, 0);
    ASSERT_NE(byte, -8);
  }
  EXPECT_EQ(link::FlushInput(*port), -32);
}

// The bytes that came before the close are delivered; then the line says that the far end
// closed it, on every call, and not that something failed in general.
TEST_F(LinkNetworkLinePort, APeerThatClosesInTheMiddleOfAFrameClosedTheConnection) {
  OpenPort& port = *port_;
  const Bytes half_frame{155, 0, 0, 12, 189, 2};
  peer_.Send(half_frame);
  peer_.Close();
  for (const std::uint8_t expected : half_frame) ASSERT_EQ(port.ops().ReadByte(*port), expected);
  errno = 0;
  EXPECT_EQ(port.ops().ReadByte(*port), -32);
  EXPECT_EQ(errno, ECONNRESET);
  std::uint8_t buffer[8]{};
  EXPECT_EQ(port.ops().ReadByte(*port), -32);
  EXPECT_EQ(port.ops().ReceiveCount(*port), -32);
  EXPECT_EQ(port.ops().WriteBlock(*port, buffer, 1), -32);
  EXPECT_EQ(port->status, -32);
}

// A resolver that does not answer holds the open no longer than a host that does not.
TEST_F(LinkNetworkLineOpen, AResolverThatDoesNotAnswerEndsAtTheDeadline) {
  LoopbackPeer peer;
  faults().hold_resolver = true;
  errno = 0;
  OpenPort port(0);
  const int reason = errno;
  EXPECT_EQ(port->status, -10);
  EXPECT_EQ(reason, ETIMEDOUT);
  EXPECT_TRUE(ResolverHeld());
  ReleaseResolver();
  EXPECT_EQ(port.ops().ReadByte(*port), -24);
}

// The port is never reduced to 16 bits: 65536 + p is no name for port p.
TEST_F(LinkNetworkLineOpen, APortBeyond65535IsRefusedNotReduced) {
  std::uint16_t listening = 0;
  const int listener = ListenOnLoopback(listening);
  const std::string names[] = {
      "tcp://127.0.0.1:" + std::to_string(65536 + listening),
      "tcp://127.0.0.1:" + std::to_string(4 * 65536 + listening),
      "tcp://127.0.0.1:0" + std::to_string(listening) + "x",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    setenv("QRV500_COM1", name.c_str(), 1);
    errno = 0;
    OpenPort port(0);
    EXPECT_EQ(port->status, -14);
    EXPECT_EQ(errno, EINVAL);
  }
  unsetenv("QRV500_COM1");
  close(listener);
}

}  // namespace
}  // namespace qrv500::test
