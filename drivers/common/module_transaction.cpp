/*
 * Runs one request and answer exchange at a time over the link. ModuleCommand sends a frame,
 * WaitForModuleAnswer polls until the shared ModuleAnswerBuffer holds an answer, and the answer's
 * command byte is then matched to the request. AnswerData is a view into that buffer, so its bytes
 * must be used before the next command overwrites them.
 */
#include "module_transaction.h"

#include <ctime>

#include "qrv500wcom.h"

namespace qrv500::driver {

std::array<std::uint8_t, kAnswerBufferSize> ModuleAnswerBuffer{};

namespace {

int PollLink() { return GetQRV500Communication(ModuleAnswerBuffer.data()); }

std::time_t CalendarNow() { return std::time(nullptr); }

bool TimedOut(std::time_t start) {
  // The clock ticks in whole seconds, so a wait begun at second 10 goes on through 11 and ends at
  // 12.
  return std::difftime(AnswerWaitClock()(), start) > AnswerTimeout;
}

}  // namespace

CalendarClock& AnswerWaitClock() {
  static CalendarClock clock = &CalendarNow;
  return clock;
}

int WaitForModuleAnswer() {
  const std::time_t start = AnswerWaitClock()();
  int r = PollLink();
  while (r == 0) {
    if (TimedOut(start)) return kStatusTimeout;
    r = PollLink();
  }
  if (r != 1) return r;
  // Error number 3 comes back as -54 - 3 = -57.
  if (ModuleAnswerBuffer[kAnswerCommandOffset] == link::kFrameErrorAnswerCommand)
    return kStatusErrorAnswerBase - ModuleAnswerBuffer[kAnswerDataOffset];
  return kStatusOk;
}

int ModuleCommand(const ModuleAddress& module, std::uint8_t command,
                  std::span<const std::uint8_t> data) {
  // A frame that did not go out ends in a time-out or in the poll's own status.
  SendQRV500Command(module.chassis_address, module.board_number, module.module_type, command,
                    static_cast<int>(data.size()), data.empty() ? nullptr : data.data());
  const int status = WaitForModuleAnswer();
  if (status != kStatusOk) return status;
  if (ModuleAnswerBuffer[kAnswerCommandOffset] != static_cast<std::uint8_t>(command | link::kFrameAnswerBit))
    return kStatusImproperResponse;
  return kStatusOk;
}

std::span<const std::uint8_t> AnswerData() {
  return std::span<const std::uint8_t>(ModuleAnswerBuffer).subspan(kAnswerDataOffset);
}

}  // namespace qrv500::driver
