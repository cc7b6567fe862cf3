/*
 * Looks errno up in a table, so it must be called right after the failed call, before another one
 * can change errno.
 */
#include "map_system_error.h"

#include <array>
#include <cerrno>

#include "link_status.h"

namespace qrv500::link {

namespace {

struct ErrorMapping {
  int error;
  int status;
};

// EWOULDBLOCK counts as in use because a non-blocking flock fails with it while the lock is held
// elsewhere.
constexpr std::array kErrorMappings{
    ErrorMapping{ENOENT, kStatusDeviceNotPresent}, ErrorMapping{ENOTDIR, kStatusDeviceNotPresent},
    ErrorMapping{ENODEV, kStatusDeviceNotPresent}, ErrorMapping{ENXIO, kStatusDeviceNotPresent},
    ErrorMapping{EBUSY, kStatusInUse},             ErrorMapping{EWOULDBLOCK, kStatusInUse},
    ErrorMapping{EACCES, kStatusInUse},            ErrorMapping{EPERM, kStatusInUse},
};

}  // namespace

int MapSystemError() {
  const int error = errno;
  for (const ErrorMapping& mapping : kErrorMappings)
    if (mapping.error == error) return mapping.status;
  return kStatusGeneralError;
}

}  // namespace qrv500::link
