#include "shell/instance/instance_lock.h"

namespace kelvo {

std::unique_ptr<QLockFile> TryInstanceLock(const QString& path) {
  auto lock = std::make_unique<QLockFile>(path);
  // Only a running program ends the lock's life, never its age.
  lock->setStaleLockTime(0);
  lock->tryLock(0);
  return lock;
}

InstanceLockAttempt::InstanceLockAttempt(const QString& path)
    : attempt_(std::async(std::launch::async, TryInstanceLock, path)) {}

}  // namespace kelvo
