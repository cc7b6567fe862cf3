#include "chassis/chassis_scan_job.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "chassis/chassis_worker.h"
#include "chassis/line_loss.h"
#include "chassis/line_resync.h"
#include "status_messages.h"

namespace kelvo {

namespace qd = qrv500::documents;

// What the worker's thread and the window's share while a scan runs.
struct ChassisScanJob::Shared {
  std::atomic<bool> cancel{false};
  std::atomic<bool> stopped{false};  // the scan ended at the cancel, before a board
  std::atomic<int> line_failure{0};  // the status with which the line itself failed
  std::mutex mutex;
  std::vector<qd::BoardFinding> found;  // not yet delivered
  int asking_chassis = -1;
  int asking_board = -1;
};

ChassisScanJob::ChassisScanJob(ChassisWorker& worker, QObject* parent)
    : QObject(parent), worker_(worker) {}

ChassisScanJob::~ChassisScanJob() {
  if (shared_) shared_->cancel = true;
}

void ChassisScanJob::Start(const QList<int>& addresses, int port) {
  if (running_) return;
  running_ = true;
  shared_ = std::make_shared<Shared>();
  std::shared_ptr<Shared> shared = shared_;
  const auto job = [shared, addresses, port](const ChassisWorker::Report& report) {
    qd::ScanWatch watch;
    watch.past_failures = true;
    watch.cancelled = [&shared] { return shared->cancel.load(); };
    watch.asking = [&shared, &report](int chassis, int board) {
      {
        std::lock_guard lock(shared->mutex);
        shared->asking_chassis = chassis;
        shared->asking_board = board;
      }
      report(QString());  // the window takes the board from shared
    };
    watch.found = [&shared](const qd::BoardFinding& finding) {
      // A line that no longer works fails every board alike: said once, for the scan.
      if (qd::LineHasGone(finding.status)) {
        shared->line_failure = finding.status;
        shared->cancel = true;
        return;
      }
      std::lock_guard lock(shared->mutex);
      shared->found.push_back(finding);
    };
    const auto resync = [port] { return qd::ResynchronizeLink(port); };
    for (const int chassis : addresses) {
      if (qd::ScanChassis(chassis, 0, qd::kHighestBoardNumber, qd::ReadOutputRegister, resync,
                          watch)
              .cancelled) {
        shared->stopped = true;
        break;
      }
    }
    // The line's own failure lets the worker reopen it and scan once more.
    return shared->line_failure.load();
  };
  worker_.Run(
      this, nullptr, tr("Scanning the chassis..."), job, [this](const QString&) { Deliver(); },
      [this, shared](int status) {
        Deliver();
        running_ = false;
        failure_ = status == qrv500::kStatusOk ? QString() : worker_.OutcomeText(status);
        emit finished(shared->stopped.load() && failure_.isEmpty());
      });
}

void ChassisScanJob::Cancel() {
  if (shared_) shared_->cancel = true;
}

void ChassisScanJob::Deliver() {
  std::vector<qd::BoardFinding> found;
  int chassis = -1;
  int board = -1;
  {
    std::lock_guard lock(shared_->mutex);
    found.swap(shared_->found);
    chassis = shared_->asking_chassis;
    board = shared_->asking_board;
  }
  for (const auto& finding : found) emit this->found(finding);
  if (running_ && board >= 0) emit asking(chassis, board);
}

}  // namespace kelvo
