// The bus monitor of --log. The link library talks to the chassis only through its own
// four functions, so the tool puts a pty of its own between the link and the real line
// and relays the bytes on a thread, cutting each direction into frames as they pass.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "line/bus_line.h"
#include "line/frame_splitter.h"
#include "unique_fd.h"

namespace qrv500::cli {

using sim::UniqueFd;

class PtyRelay {
 public:
  using PieceSink = std::function<void(BusDirection, const BusPiece&)>;

  // Opens device_path as the line to the chassis (raw, 9600 baud, 8N1) and a new pty
  // for the link to open instead. Throws ToolError when either cannot be opened.
  // sink is called on the relay thread, one call at a time.
  PtyRelay(const std::string& device_path, PieceSink sink);
  // Stops the thread; a frame still cut short is handed to the sink as incomplete.
  ~PtyRelay();
  PtyRelay(const PtyRelay&) = delete;
  PtyRelay& operator=(const PtyRelay&) = delete;

  // The pty's terminal side, the device for the link.
  const std::string& TerminalPath() const { return terminal_path_; }

 private:
  struct Direction {
    int from;
    int to;
    BusDirection direction;
    FrameSplitter splitter;
  };

  void Run();
  bool Pass(Direction& way);
  void FlushAll();

  UniqueFd line_;
  UniqueFd master_;
  UniqueFd terminal_;  // held open so the master never reads a hang-up between link opens
  UniqueFd wake_;
  std::string terminal_path_;
  PieceSink sink_;
  Direction to_chassis_{};
  Direction from_chassis_{};
  std::thread thread_;
};

}  // namespace qrv500::cli
