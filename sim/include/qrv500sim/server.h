// Serves a simulated chassis on a serial line from a thread of its own.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "qrv500sim/chassis.h"
#include "qrv500sim/serial_line.h"

namespace qrv500::sim {

class Server {
 public:
  // Starts serving at once. log, when set, receives one line per request and answer.
  Server(SerialLine line, Chassis chassis, LogSink log = {});
  // Stops serving; answers still queued are not sent.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  const std::string& DevicePath() const { return line_.DevicePath(); }

  // Runs f on the chassis while the server is held off it.
  void With(const std::function<void(Chassis&)>& f);

 private:
  void Run();
  void ReadLine();
  void WriteDue();
  // How long the line may sleep: until the next answer byte is due; none = until input.
  std::optional<Clock::duration> PollTimeout() const;

  SerialLine line_;
  std::mutex mutex_;
  Chassis chassis_;
  int wake_fd_ = -1;
  bool line_failing_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace qrv500::sim
