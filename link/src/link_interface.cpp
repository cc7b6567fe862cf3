// The exports. Nothing thrown inside gets past them: each returns a status.
#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <string>

#include "comm_port.h"
#include "comm_port_device.h"
#include "device_name.h"
#include "frame_builder.h"
#include "frame_receiver.h"
#include "link_status.h"
#include "qrv500wcom.h"

namespace qrv500::link {

namespace {

constexpr long kLinkBaud = 9600;
constexpr char kLinkParity = 'N';
constexpr int kLinkDataBits = 8;
constexpr int kLinkStopBits = 1;

// Drops what waits behind a frame, through the port's own operations.
class PortInputDiscard final : public InputDiscard {
 public:
  explicit PortInputDiscard(CommPort& port) : port_(port) {}
  void DiscardWaitingInput() override {
    // Counts first, so that no flush is issued when nothing waits.
    if (port_.operations.ReceiveCount(port_) > 0) FlushInput(port_);
  }

 private:
  CommPort& port_;
};

// One instance serves all the exports. The receiver keeps its state between calls, which lets a
// frame build up over many calls of GetQRV500Communication.
struct LinkState {
  CommPort* active_port = nullptr;
  FrameReceiver receiver;
  TransmitBuffer transmit_buffer{};
};

LinkState& Link() {
  static LinkState state;
  return state;
}

// The active port, or null when there is none any more: it may have been released by
// Terminate or by the driver's exit processing.
CommPort* ActivePort() {
  LinkState& link = Link();
  // The stored pointer may outlive its port, so it is checked against the live ports before each
  // use and forgotten once the port is gone.
  if (!IsLivePort(link.active_port)) link.active_port = nullptr;
  return link.active_port;
}

int CloseActivePort() {
  CommPort* port = ActivePort();
  if (port == nullptr) return kStatusOk;
  // Cleared before the close, so that the link has let go of the port even if ClosePort fails or
  // throws.
  Link().active_port = nullptr;
  return port->operations.ClosePort(*port);
}

// Runs an export's body and turns an exception into a status. The function is noexcept, so an
// exception that got past the handlers would end the process.
template <typename Body>
int AtBoundary(Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  } catch (...) {
    return kStatusGeneralError;
  }
}

}  // namespace

}  // namespace qrv500::link

using namespace qrv500::link;

int InitializeQRV500Communication(int port) {
  return AtBoundary([port] {
    // The old port is closed before the new one opens, which matters when both are the same
    // device. Its close status is dropped: the result tells only about the new port.
    CloseActivePort();
    LinkState& link = Link();
    // Without this, the first bytes from the new port would continue a frame half received from
    // the old one.
    link.receiver.Reset();
    link.active_port = OpenCommPort(port, kLinkBaud, kLinkParity, kLinkDataBits, kLinkStopBits);
    return link.active_port->status;
  });
}

int SetQRV500PortDevice(int port, const char* device) {
  return AtBoundary([port, device] {
    if (port < 0) return kStatusDeviceNotPresent;
    // std::string must not be built from a null pointer, so null is handed on as an empty name.
    SetPortDevice(port, device == nullptr ? std::string() : std::string(device));
    return qrv500::kStatusOk;
  });
}

int TerminateQRV500Communication(void) {
  return AtBoundary([] { return CloseActivePort(); });
}

int GetQRV500Communication(unsigned char* buffer) {
  return AtBoundary([buffer] {
    CommPort* port = ActivePort();
    if (port == nullptr) return kStatusNotSupported;
    if (buffer == nullptr) return kStatusInvalidBufferSize;
    LinkState& link = Link();
    // Must be set before the read: WaitForInput takes from it how many bytes are worth waiting
    // for.
    port->awaited = link.receiver.BytesToComplete();
    const int byte = port->operations.ReadByte(*port);
    // No input is not a failure here. The caller sees 0, just as for a byte that did not complete
    // a frame, and calls again; each call handles at most one byte.
    if (byte == kStatusBufferEmpty) return 0;
    if (byte < 0) return byte;
    PortInputDiscard input(*port);
    return link.receiver.Step(static_cast<std::uint8_t>(byte), buffer, input) ? 1 : 0;
  });
}

int SendQRV500Command(int chassis_address, int board_number, int module_type, int command,
                      int length, const unsigned char* data) {
  return AtBoundary([=] {
    if (length < 0 || static_cast<std::size_t>(length) > kMaxFrameDataLength)
      return kStatusInvalidBufferSize;
    // Null data is allowed with length 0, for a command that carries no data.
    if (data == nullptr && length > 0) return kStatusInvalidBufferSize;
    CommPort* port = ActivePort();
    if (port == nullptr) return kStatusNotSupported;
    const std::span<const std::uint8_t> frame =
        BuildFrame({chassis_address, board_number, module_type, command},
                   std::span(data, static_cast<std::size_t>(length)), Link().transmit_buffer);
    return port->operations.WriteBlock(*port, frame.data(), frame.size());
  });
}

int GetQRV500OpenReport(char* text, int size) {
  return AtBoundary([text, size] {
    if (text == nullptr && size > 0) return kStatusInvalidBufferSize;
    const CommPort* port = ActivePort();
    static const std::string kNothing;
    const std::string& report =
        port != nullptr && port->device ? port->device->network.far_end_report : kNothing;
    if (size > 0) {
      const std::size_t copied = std::min(report.size(), static_cast<std::size_t>(size) - 1);
      std::memcpy(text, report.data(), copied);
      text[copied] = '\0';
    }
    // The full length without the terminator, even when the text was cut: a report of 40
    // characters with size 16 copies 15, ends them with a null and returns 40. A size of 0 writes
    // nothing and just asks for the length.
    return static_cast<int>(report.size());
  });
}
