// Whether a failed command lost the line itself (an adapter pulled, a simulator ended,
// a network line's far end closed), rather than met a module that did not answer.
#pragma once

namespace qrv500::documents {

// For the status of a command on the open link: a serial port status, and the line now
// fails a poll too. A healthy line answers a poll whatever the command met.
bool LineHasGone(int status);

// The poll alone, for a caller that no longer has the status: true when the line fails it.
bool LinePollFails();

}  // namespace qrv500::documents
