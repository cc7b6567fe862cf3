// The network line's port operations against a loopback peer played by the test.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "comm_port.h"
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
  EXPECT_EQ(link::FlushInput(*port), -1);
}

}  // namespace
}  // namespace qrv500::test
