#include "chassis/line_loss.h"

#include <array>

#include "qrv500_status.h"
#include "qrv500wcom.h"

namespace qrv500::documents {
namespace {

// The serial port's own statuses; only these can mean that the device itself failed.
constexpr int kFirstPortStatus = QRV500_STATUS_GENERAL_ERROR;
constexpr int kLastPortStatus = -42;
constexpr std::size_t kAnswerBufferSize = 100;

}  // namespace

bool LineHasGone(int status) {
  return status <= kFirstPortStatus && status >= kLastPortStatus && LinePollFails();
}

bool LinePollFails() {
  std::array<unsigned char, kAnswerBufferSize> answer{};
  return GetQRV500Communication(answer.data()) < 0;
}

}  // namespace qrv500::documents
