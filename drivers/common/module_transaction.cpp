#include "module_transaction.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "qrv500wcom.h"

namespace qrv500::driver {

std::array<std::uint8_t, kAnswerBufferSize> ModuleAnswerBuffer{};

namespace {

// A poll that returns 0 found no byte or took one of an unfinished frame; the link
// does not say which, so every such poll is followed by a pause. At 9600 baud a byte
// arrives every 1.04 ms, so a pause of half that keeps up with the line and holds an
// answer back by at most one pause, while waiting costs almost no processor time. A
// sleep is itself costly (it overshoots by about 0.1 ms and costs some 15 us of
// processor time on a virtual machine), which is why it is not shorter.
constexpr auto kIdlePollPause = std::chrono::microseconds(500);

int PollLink() { return GetQRV500Communication(ModuleAnswerBuffer.data()); }

bool TimedOut(std::time_t start) {
  return std::difftime(std::time(nullptr), start) > AnswerTimeout;
}

}  // namespace

int WaitForModuleAnswer() {
  const std::time_t start = std::time(nullptr);
  int r = PollLink();
  while (r == 0) {
    if (TimedOut(start)) return kStatusTimeout;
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
  // A frame that did not go out ends in a time-out or in the poll's own status.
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
