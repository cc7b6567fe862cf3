// Opens and closes the link's port 0 through the chassis worker, as the window does, for
// tests whose forms talk to a simulated chassis.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "qrv500wcom.h"
#include "worker_idle.h"

namespace kelvo::test {

// The open's status; -1 when the worker did not end it in time.
[[nodiscard]] inline int OpenPortOnWorker(ChassisWorker& worker, QObject* context) {
  auto opened = std::make_shared<int>(-1);  // the job may end after a failed wait
  worker.Run(context, nullptr, QString(), [] { return InitializeQRV500Communication(0); },
             [opened](int status) { *opened = status; });
  return WaitUntilIdle(worker) ? *opened : -1;
}

// Lets the worker end its jobs, then closes the port; false when it did not end them.
[[nodiscard]] inline bool ClosePortOnWorker(ChassisWorker& worker, QObject* context) {
  if (!WaitUntilIdle(worker)) return false;
  worker.Run(context, nullptr, QString(), [] { return TerminateQRV500Communication(); }, {});
  return WaitUntilIdle(worker);
}

}  // namespace kelvo::test
