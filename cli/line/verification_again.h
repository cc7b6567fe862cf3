// A verification whose read found the line gone is read and compared once more, from
// the start, on the line opened again: a read changes nothing on the module.
#pragma once

#include "document/module_verification.h"
#include "line/chassis_session.h"

namespace qrv500::cli {

// verification then holds the second read's outcome; the file stays as it was taken.
void VerifyAgainIfGone(documents::Verification& verification, ChassisSession& session);

}  // namespace qrv500::cli
