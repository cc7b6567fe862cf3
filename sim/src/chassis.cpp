/*
 * Turns received bytes into timed answer writes. Receive stamps each byte with its arrival time
 * and steps the frame receiver; a good frame goes to Serve, which finds the module, lets it act,
 * applies the configured faults and queues the scheduled writes until TakeDue collects them.
 * line_free_ carries the end of one answer into the timing of the next, which keeps the queue in
 * time order. Answer takes the same path through Address and AnswerAt but skips counting, logging
 * and the queue.
 */
#include "qrv500sim/chassis.h"

#include <algorithm>
#include <array>

#include "qrv500sim/error_numbers.h"

namespace qrv500::sim {

namespace {

// Line noise as a disturbed line shows it; never a start byte, so it cannot open a frame.
constexpr std::array<std::uint8_t, 8> kNoisePattern{0x00, 0xFF, 0x55, 0xAA, 0x0F, 0xF0, 0x33, 0xCC};

Frame ErrorFrame(const Frame& request, std::uint8_t error) {
  return Frame{request.chassis_address, request.board_number, request.module_type,
               link::kFrameErrorAnswerCommand, {error}};
}

std::uint8_t Number(ErrorNumber error) { return static_cast<std::uint8_t>(error); }

}  // namespace

Chassis::Chassis(const Rack& rack, Options options) : options_(std::move(options)) {
  for (const Slot& slot : rack) slots_.emplace_back(slot.place, Module(*slot.model));
}

Module* Chassis::ModuleAt(int chassis_address, int board_number) {
  for (auto& [place, module] : slots_)
    if (place == Place{chassis_address, board_number}) return &module;
  return nullptr;
}

Module& Chassis::Multiplexer(int chassis_address) {
  // Made on first use, for whatever chassis address is asked, and kept from then on. Map entries
  // stay in place, so the reference survives later insertions.
  return multiplexers_.try_emplace(chassis_address, *FindModel(kScopeMultiplexerModel))
      .first->second;
}

void Chassis::SetFaults(Faults faults) {
  // Just the fault counters restart; requests_ and answers_ run on.
  options_.faults = std::move(faults);
  faulted_requests_ = 0;
  faulted_answers_ = 0;
  requests_by_place_.clear();
}

bool Chassis::NamedLate(const Frame& request) {
  const Place place{request.chassis_address, request.board_number};
  const unsigned number = ++requests_by_place_[{place.chassis_address, place.board_number}];
  const auto& late = options_.faults.late_requests;
  return std::any_of(late.begin(), late.end(), [&](const LateRequest& named) {
    return named.place == place && named.request_number == number;
  });
}

void Chassis::SetLog(LogSink sink, Clock::time_point start) {
  log_ = std::move(sink);
  log_start_ = start;
}

Chassis::Addressed Chassis::Address(const Frame& request) {
  // Checked before the slots because a rack module may also sit at board 0. With a 521 at 0:0,
  // type 4 reaches the multiplexer and type 12 the 521.
  if (request.board_number == kScopeMultiplexerBoard &&
      request.module_type == FindModel(kScopeMultiplexerModel)->type_code)
    return {&Multiplexer(request.chassis_address), std::nullopt};
  Module* module = ModuleAt(request.chassis_address, request.board_number);
  if (module == nullptr) return {nullptr, Number(ErrorNumber::kNoBoard)};
  // The module is returned beside the error so that the log can still name its model.
  if (module->Model().type_code != request.module_type)
    return {module, Number(ErrorNumber::kBoardTypeMismatch)};
  return {module, std::nullopt};
}

Frame Chassis::Answer(const Frame& request) { return AnswerAt(request, Address(request)); }

Frame Chassis::AnswerAt(const Frame& request, const Addressed& addressed) {
  // An addressing error wins over an injected one, and both return before Handle, so the module's
  // registers stay untouched.
  if (addressed.error) return ErrorFrame(request, *addressed.error);
  for (const InjectedError& injected : options_.faults.errors)
    if (injected.command == request.command) return ErrorFrame(request, injected.error);
  const Reply reply = addressed.module->Handle(request.command, request.data);
  return Frame{request.chassis_address, request.board_number, request.module_type,
               reply.command, reply.data};
}

void Chassis::Receive(std::span<const std::uint8_t> bytes, Clock::time_point now) {
  const Clock::duration character = CharacterTime(options_.baud);
  for (std::uint8_t byte : bytes) {
    // A byte starts when it was read or when its predecessor ended, whichever is later,
    // and has arrived once its ten bits are through.
    last_arrival_ = std::max(now, last_arrival_) + character;
    // Each event carries the arrival of the byte that raised it, so several frames in one read are
    // timed separately.
    if (auto event = receiver_.Step(byte, last_arrival_)) OnEvent(*event, last_arrival_);
  }
}

void Chassis::OnEvent(const FrameReceiver::Event& event, Clock::time_point arrival) {
  switch (event.kind) {
    case FrameReceiver::Event::Kind::kFrame:
      Serve(event.bytes, arrival);
      return;
    case FrameReceiver::Event::Kind::kBadCrc:
      Log(arrival, Direction::kRequest, event.bytes, "dropped: bad CRC");
      return;
    case FrameReceiver::Event::Kind::kStalled:
      Log(arrival, Direction::kRequest, event.bytes, "dropped: frame stalled");
      return;
  }
}

void Chassis::Serve(const Bytes& bytes, Clock::time_point arrival) {
  ++requests_;
  const Frame request = Decode(bytes);
  const Addressed addressed = Address(request);
  // Counted before the loss check below, so lost requests also advance the number that
  // late_requests refers to.
  const bool named_late = NamedLate(request);
  const ModelInfo* model = addressed.module ? &addressed.module->Model() : nullptr;
  const auto& silent = options_.faults.silent_places;
  const bool silent_place =
      std::find(silent.begin(), silent.end(),
                Place{request.chassis_address, request.board_number}) != silent.end();
  // The increment stands left of the || so that requests to silent places count too. With
  // drop_every 3, requests 3, 6 and 9 are lost.
  if (IsNth(options_.faults.drop_every, ++faulted_requests_) || silent_place) {
    Log(arrival, Direction::kRequest, bytes, DescribeRequest(request, model) + " [lost]");
    return;
  }
  Log(arrival, Direction::kRequest, bytes, DescribeRequest(request, model));
  const Frame answer = AnswerAt(request, addressed);
  ++answers_;
  // The increment must come before the bad_crc test, which uses the same number. With late_every 2
  // and bad_crc_every 4, answer 2 is late and answer 4 is both.
  const bool late = IsNth(options_.faults.late_every, ++faulted_answers_) || named_late;
  const bool bad_crc = IsNth(options_.faults.bad_crc_every, faulted_answers_);
  Bytes out = AnswerBytes(answer);
  // Encode puts the CRC high byte last, and flipping all its bits is sure to change it.
  if (bad_crc) out.back() ^= 0xFFu;
  // An answer cannot start before the previous one has left the line, so a late answer also holds
  // back those behind it.
  const Clock::time_point start = std::max(
      arrival + options_.latency + (late ? options_.faults.late_delay : Clock::duration{}),
      line_free_);
  AnswerSchedule schedule = ScheduleAnswer(out, start, options_.baud, options_.faults.split_parts,
                                           options_.faults.split_gap);
  line_free_ = schedule.line_free;
  std::string meaning = DescribeAnswer(request, answer, model);
  if (late) meaning += " [late]";
  if (bad_crc) meaning += " [bad CRC]";
  // Logged when the answer is queued, though stamped with its start time; the bytes include any
  // noise and the altered CRC.
  Log(start, Direction::kAnswer, out, meaning);
  std::move(schedule.writes.begin(), schedule.writes.end(), std::back_inserter(queue_));
}

Bytes Chassis::AnswerBytes(const Frame& answer) {
  Bytes out;
  // Noise goes ahead of the frame, so the CRC stays the last byte; beyond eight bytes the pattern
  // repeats.
  for (unsigned i = 0; i < options_.faults.noise_bytes; ++i)
    out.push_back(kNoisePattern[i % kNoisePattern.size()]);
  const Bytes frame = Encode(answer);
  out.insert(out.end(), frame.begin(), frame.end());
  return out;
}

std::vector<Transmission> Chassis::TakeDue(Clock::time_point now) {
  std::vector<Transmission> due;
  // Stopping at the first write that is not yet due is enough, since Serve appends in time order.
  while (!queue_.empty() && queue_.front().when <= now) {
    due.push_back(std::move(queue_.front()));
    queue_.pop_front();
  }
  return due;
}

std::optional<Clock::time_point> Chassis::NextDue() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.front().when;
}

void Chassis::Log(Clock::time_point when, Direction direction,
                  std::span<const std::uint8_t> bytes, std::string_view meaning) const {
  if (log_) log_(LogLine(when - log_start_, direction, bytes, meaning));
}

}  // namespace qrv500::sim
