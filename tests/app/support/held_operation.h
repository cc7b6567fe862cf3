// A chassis operation that lasts until the test releases it, or its scope ends: a failed
// check must not leave the worker holding the job until the test's time-out.
#pragma once

#include <QSemaphore>
#include <QString>

#include <memory>
#include <utility>

#include "chassis/chassis_worker.h"

namespace kelvo::test {

class HeldOperation {
 public:
  HeldOperation() = default;
  HeldOperation(const HeldOperation&) = delete;
  HeldOperation& operator=(const HeldOperation&) = delete;
  ~HeldOperation() { Release(); }

  // Runs the operation on owner (nullptr: on the chassis alone); false when the worker
  // did not start it in time.
  [[nodiscard]] bool Start(ChassisWorker& worker, DocumentOwner* owner) {
    worker.Run(nullptr, owner, QStringLiteral("Programming the module"), [state = state_] {
      state->started.release();
      state->release.tryAcquire(1, kLongestHoldMs);
      return 0;
    }, {});
    return state_->started.tryAcquire(1, kLongestHoldMs);
  }
  void Release() {
    if (!std::exchange(released_, true)) state_->release.release();
  }

 private:
  static constexpr int kLongestHoldMs = 20000;

  // Shared with the job, which may end after this object.
  struct State {
    QSemaphore started;
    QSemaphore release;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  bool released_ = false;
};

}  // namespace kelvo::test
