#include "module_transaction.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "qrv500wcom.h"

namespace qrv500::driver {

std::array<std::uint8_t, kAnswerBufferSize> ModuleAnswerBuffer{};

namespace {

// An idle poll gives the processor up for well under one byte time at 9600 baud
// (1.04 ms), so waiting costs almost nothing and an arriving answer is not delayed.
constexpr auto kIdlePollPause = std::chrono::microseconds(250);

int PollLink() { return GetQRV500Communication(ModuleAnswerBuffer.data()); }

}  // namespace

int WaitForModuleAnswer() {
  const std::time_t start = std::time(nullptr);
  int r = PollLink();
  while (r == 0) {
    if (std::difftime(std::time(nullptr), start) > kAnswerTimeoutSeconds) return kStatusTimeout;
    std::this_thread::sleep_for(kIdlePollPause);
    r = PollLink();
  }
  if (r != 1) return r;
  if (ModuleAnswerBuffer[kAnswerCommandOffset] == kErrorAnswerCommand)
    return kStatusErrorAnswerBase - ModuleAnswerBuffer[kAnswerDataOffset];
  return kStatusOk;
}

int ModuleCommand(const ModuleAddress& module, std::uint8_t command,
                  std::span<const std::uint8_t> data) {
  // The send's own status is not examined: a frame that did not go out ends in a time-out.
  SendQRV500Command(module.chassis_address, module.board_number, module.module_type, command,
                    static_cast<int>(data.size()), data.empty() ? nullptr : data.data());
  const int status = WaitForModuleAnswer();
  if (status != kStatusOk) return status;
  if (ModuleAnswerBuffer[kAnswerCommandOffset] != static_cast<std::uint8_t>(command | kAnswerBit))
    return kStatusImproperResponse;
  return kStatusOk;
}

std::span<const std::uint8_t> AnswerData() {
  return std::span<const std::uint8_t>(ModuleAnswerBuffer).subspan(kAnswerDataOffset);
}

}  // namespace qrv500::driver
