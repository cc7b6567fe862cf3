// The lock a running kelvo500 holds for its whole life. Taking it writes it through to
// the disk, which may take milliseconds: a start can take it on a thread of its own while
// it connects to its display.
#pragma once

#include <QLockFile>
#include <QString>

#include <future>
#include <memory>

namespace kelvo {

// Tries the lock once; whether it was taken, and why not, are the lock's own.
std::unique_ptr<QLockFile> TryInstanceLock(const QString& path);

class InstanceLockAttempt {
 public:
  // Begins TryInstanceLock(path) on a thread of its own.
  explicit InstanceLockAttempt(const QString& path);

  // The attempt's lock, once it has ended; only once.
  std::unique_ptr<QLockFile> Take() { return attempt_.get(); }

 private:
  std::future<std::unique_ptr<QLockFile>> attempt_;
};

}  // namespace kelvo
