#include "chassis/chassis_line.h"

#include <algorithm>
#include <cerrno>

#include "chassis/line_loss.h"
#include "port/open_report.h"
#include "port/port_messages.h"
#include "qrv500_status.h"
#include "qrv500wcom.h"

namespace kelvo {

ChassisLine::Opened ChassisLine::Open(int port, std::string device, std::function<void()> prepare) {
  port_ = port;
  device_ = std::move(device);
  prepare_ = std::move(prepare);
  const Opened opened = OpenLink();
  state_ = opened.status == QRV500_STATUS_OK ? State::kOpen : State::kClosed;
  return opened;
}

int ChassisLine::Close() {
  state_ = State::kClosed;
  return TerminateQRV500Communication();
}

ChassisLine::Opened ChassisLine::OpenLink() {
  if (prepare_) prepare_();
  // The link keeps only its status; the system's reason is left in errno, the far end's
  // account in the open report.
  errno = 0;
  const int status = InitializeQRV500Communication(port_);
  if (status == QRV500_STATUS_OK) return {status, 0, {}};
  const int system_error = errno;
  return {status, system_error, qrv500::documents::OpenReport()};
}

bool ChassisLine::Broken(int status) const {
  return state_ == State::kOpen && qrv500::documents::LineHasGone(status);
}

int ChassisLine::Run(const std::function<int()>& command, std::string& note, IfGone if_gone) {
  note.clear();
  if (state_ == State::kGone) {
    Opened reopened = OpenLink();
    if (reopened.status != QRV500_STATUS_OK) {
      note = qrv500::documents::DescribeFailedReopen(
          {port_, device_, reopened.status, reopened.system_error, std::move(reopened.far_end_report)});
      std::replace(note.begin(), note.end(), '\n', ' ');
      return reopened.status;
    }
    state_ = State::kOpen;
  }
  int status = command();
  if (!Broken(status)) return status;
  // A device swapped while the line was idle fails the first command only: reopened at
  // once, the command is tried once more before the loss is reported.
  TerminateQRV500Communication();
  if (if_gone == IfGone::kRunAgain && OpenLink().status == QRV500_STATUS_OK) {
    status = command();
    if (!Broken(status)) return status;
    TerminateQRV500Communication();
  }
  state_ = State::kGone;
  note = qrv500::documents::DescribeLostLine(device_);
  return status;
}

}  // namespace kelvo
