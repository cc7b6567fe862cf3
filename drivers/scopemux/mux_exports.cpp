// The scope multiplexer and the chassis's production diagnostics: one command each.
#include <cstdint>
#include <span>

#include "module_transaction.h"
#include "qrv500_status.h"
#include "qrv540w.h"

namespace driver = qrv500::driver;

namespace {

// The multiplexer is always board 0 of type 4; the diagnostics always chassis 0.
constexpr int kBoardNumber = 0;
constexpr int kModuleType = 4;
constexpr int kDiagnosticsChassis = 0;

constexpr std::uint8_t kMuxSyncEnable = 28;
constexpr std::uint8_t kMuxChannelSequence = 29;
constexpr std::uint8_t kDiagnosticMode = 31;

// The chassis address is passed on unchecked; board and type are fixed, so callers choose only the
// chassis.
driver::ModuleAddress Multiplexer(int chassis_address) {
  return {chassis_address, kBoardNumber, kModuleType};
}

// Only bits 0 to 7 of value survive the cast: 256 goes out as 0 and -1 as 255. No range is checked
// here or in the callers.
int SendLowByte(const driver::ModuleAddress& module, std::uint8_t command, int value) {
  const std::uint8_t data[] = {static_cast<std::uint8_t>(value)};
  return driver::ModuleCommand(module, command, data);
}

}  // namespace

int Program540MuxSyncEnable(int chassis_address, int enable) {
  return SendLowByte(Multiplexer(chassis_address), kMuxSyncEnable, enable);
}

int Program540MuxChannelSequence(int chassis_address, signed char count,
                                 const unsigned char* sequence) {
  // This must run before the span is built, since the cast would turn a count of -1 into a huge
  // length. NULL with count 0 passes and gives an empty span, so the command goes out without
  // data.
  if (count < 0 || (count > 0 && sequence == nullptr)) return QRV500_STATUS_INVALID_BUFFER_SIZE;  // as the link refuses it
  return driver::ModuleCommand(
      Multiplexer(chassis_address), kMuxChannelSequence,
      std::span<const std::uint8_t>(sequence, static_cast<std::size_t>(count)));
}

int Program540DiagnosticMode(int mode) {
  return SendLowByte(Multiplexer(kDiagnosticsChassis), kDiagnosticMode, mode);
}
