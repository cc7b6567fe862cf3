// Waits, in the test's own event loop, until the chassis worker has ended every job.
#pragma once

#include <QTest>

#include "chassis/chassis_worker.h"

namespace kelvo::test {

// false when a job is still running after timeout_ms: the test fails instead of hanging.
[[nodiscard]] inline bool WaitUntilIdle(ChassisWorker& worker, int timeout_ms = 60000) {
  return QTest::qWaitFor([&worker] { return !worker.IsBusy(); }, timeout_ms);
}

}  // namespace kelvo::test
