// Turns the last system error (errno) into a link status.
#pragma once

namespace qrv500::link {

// -14 for a missing device or path, -3 for a device that is busy, locked or refused
// to this user, -1 for anything else.
int MapSystemError();

}  // namespace qrv500::link
