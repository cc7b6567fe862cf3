// The entry of a rack's child process: the tool's hidden command that works one line.
#pragma once

namespace qrv500::cli {

// Reads the job from standard input and reports on standard output. parent: the
// process id of the supervisor, whose end ends the child too.
void RunChildEntry(int parent);

}  // namespace qrv500::cli
