/*
 * Repeats a verification once on the reopened line and replaces the first outcome with the second.
 */
#include "line/verification_again.h"

#include <utility>

namespace qrv500::cli {

void VerifyAgainIfGone(documents::Verification& verification, ChassisSession& session) {
  if (!verification.file) return;
  session.AgainIfGone(verification.status, [&verification] {
    documents::Verification again = documents::ReadAndCompare(*verification.file);
    // Both members must be moved over before the assignment below replaces their old holder.
    again.file = std::move(verification.file);
    again.opened = std::move(verification.opened);
    verification = std::move(again);
    return verification.status;
  });
}

}  // namespace qrv500::cli
