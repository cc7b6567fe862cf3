/*
 * Sets errno and checks the status derived from it: -14 for a device that is not there, -3 for one
 * that is busy or denied, -1 for other errors and for errno 0.
 */
#include "map_system_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace qrv500::link {
namespace {

TEST(LinkMapSystemError, MapsErrnoLikeTheDriverMapsSystemErrors) {
  struct Case {
    int error;
    int status;
  };
  const Case cases[] = {
      {ENOENT, -14}, {ENOTDIR, -14}, {ENODEV, -14}, {ENXIO, -14},
      {EBUSY, -3},   {EWOULDBLOCK, -3}, {EACCES, -3}, {EPERM, -3},
      {EIO, -1},     {EINVAL, -1},   {ENOTTY, -1},  {0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    // Set right before the call, because strerror and the trace may change errno.
    errno = c.error;
    EXPECT_EQ(MapSystemError(), c.status);
  }
}

}  // namespace
}  // namespace qrv500::link
