// The simulated chassis as a byte-stream machine, independent of any transport: feed it
// the bytes that arrived with the time they were read, take the answer bytes when they
// are due. Not thread-safe; the Server serialises access.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "qrv500sim/answer_schedule.h"
#include "qrv500sim/frame_receiver.h"
#include "qrv500sim/module.h"
#include "qrv500sim/options.h"
#include "qrv500sim/rack.h"
#include "qrv500sim/traffic_log.h"

namespace qrv500::sim {

class Chassis {
 public:
  explicit Chassis(const Rack& rack = ParseRack(""), Options options = {});

  // Bytes read from the line at `now`. At a baud rate each byte counts as arrived one
  // character time after the later of `now` and the end of the byte before it.
  void Receive(std::span<const std::uint8_t> bytes, Clock::time_point now);

  // The answer writes due by `now`, oldest first, taken out of the queue.
  std::vector<Transmission> TakeDue(Clock::time_point now);
  std::optional<Clock::time_point> NextDue() const;

  // The answer that the modules give to one good request, without faults or timing.
  // Acts on the request like a received one.
  Frame Answer(const Frame& request);

  // The module in a rack place, or nullptr when the place is empty.
  Module* ModuleAt(int chassis_address, int board_number);
  // The chassis's own 540 (scope multiplexer and production diagnostics) at board 0.
  Module& Multiplexer(int chassis_address = 0);

  const Options& GetOptions() const { return options_; }
  // New faults, counted afresh from the next request and answer.
  void SetFaults(Faults faults);

  // Requests received with a good CRC, answers sent.
  unsigned RequestCount() const { return requests_; }
  unsigned AnswerCount() const { return answers_; }

  // Log lines carry the time since `start`.
  void SetLog(LogSink sink, Clock::time_point start);

 private:
  struct Addressed {
    Module* module;
    std::optional<std::uint8_t> error;
  };

  Addressed Address(const Frame& request);
  Frame AnswerAt(const Frame& request, const Addressed& addressed);
  void OnEvent(const FrameReceiver::Event& event, Clock::time_point arrival);
  void Serve(const Bytes& bytes, Clock::time_point arrival);
  Bytes AnswerBytes(const Frame& answer);
  void Log(Clock::time_point when, Direction direction, std::span<const std::uint8_t> bytes,
           std::string_view meaning) const;
  static bool IsNth(unsigned every, unsigned count) { return every != 0 && count % every == 0; }
  // Counts the request to its place; true when the faults name it for a late answer.
  bool NamedLate(const Frame& request);

  Options options_;
  std::vector<std::pair<Place, Module>> slots_;
  std::map<int, Module> multiplexers_;
  FrameReceiver receiver_;
  Clock::time_point last_arrival_{};
  Clock::time_point line_free_{};
  std::deque<Transmission> queue_;
  unsigned requests_ = 0;
  unsigned answers_ = 0;
  unsigned faulted_requests_ = 0;
  unsigned faulted_answers_ = 0;
  std::map<std::pair<int, int>, unsigned> requests_by_place_;
  LogSink log_;
  Clock::time_point log_start_{};
};

}  // namespace qrv500::sim
