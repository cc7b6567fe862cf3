// One Refresh of the Chassis panel: the listed chassis addresses scanned board by board
// on the chassis worker, each board's finding handed to the window's thread as it comes.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

#include "chassis/module_scan.h"

namespace kelvo {

class ChassisWorker;

class ChassisScanJob : public QObject {
  Q_OBJECT

 public:
  ChassisScanJob(ChassisWorker& worker, QObject* parent = nullptr);
  ~ChassisScanJob() override;

  // Queues the scan of addresses on port (the COM index, for the resync's reopen).
  void Start(const QList<int>& addresses, int port);
  // Asks the running scan to stop before its next board.
  void Cancel();
  bool IsRunning() const { return running_; }
  // After the last scan: why the line failed it, once for the whole scan; empty when it
  // did not.
  const QString& Failure() const { return failure_; }

 signals:
  void asking(int chassis_address, int board_number);
  void found(const qrv500::documents::BoardFinding& finding);
  // The scan has ended, every finding delivered; cancelled: at the user's wish, before
  // its last board.
  void finished(bool cancelled);

 private:
  struct Shared;

  void Deliver();

  ChassisWorker& worker_;
  std::shared_ptr<Shared> shared_;
  bool running_ = false;
  QString failure_;
};

}  // namespace kelvo

Q_DECLARE_METATYPE(qrv500::documents::BoardFinding)
