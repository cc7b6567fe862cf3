// The automatic zero commands. The caller does the waiting between status polls.
#include <array>
#include <cstdint>

#include "little_endian.h"
#include "module_register.h"
#include "qrv53xw.h"
#include "register_map.h"

using namespace qrv500::strain;
namespace driver = qrv500::driver;

namespace {

constexpr std::uint8_t kStartAutoZero = 64;
constexpr std::uint8_t kAutoZeroStatus = 65;
constexpr std::uint8_t kResetAutoZero = 66;
constexpr std::uint8_t kStartFlag = 0x01;  // always set in the second byte

// Offsets into the status answer. The type is unscoped over std::size_t so that its values index
// the answer bytes without a cast.
enum AutoZeroStatusByte : std::size_t { kInProgressByte = 0, kResultByte = 1 };

}  // namespace

// The value is a constant and there is no channel argument, so a caller chooses only the module.
int Program53xAutoCalDAC(int chassis_address, int board_number, int module_type) {
  return driver::WriteModuleRegister({chassis_address, board_number, module_type},
                                     kAutoZeroDacRegister, kAutoZeroDacValue);
}

int Program53xEnableAutoCal(int chassis_address, int board_number, int module_type, int channel) {
  auto data = driver::ToLittleEndian<2>(static_cast<std::uint32_t>(channel));
  // The flag is merged with OR, so the channel's own high bits stay: channel 2 becomes the bytes
  // 0x02, 0x01.
  data[1] |= kStartFlag;
  return driver::ModuleCommand({chassis_address, board_number, module_type}, kStartAutoZero, data);
}

int Get53xAutoCalStatus(int chassis_address, int board_number, int module_type, int* in_progress,
                        int* result) {
  const int status =
      driver::ModuleCommand({chassis_address, board_number, module_type}, kAutoZeroStatus);
  // Returning here leaves both outputs as the caller had them, so check the status before using
  // them. On success both bytes come from one answer and describe the same poll.
  if (status != qrv500::kStatusOk) return status;
  *in_progress = driver::AnswerData()[kInProgressByte];
  *result = driver::AnswerData()[kResultByte];
  return qrv500::kStatusOk;
}

// Carries no data, so it cannot be limited to one channel.
int Program53xResetAutoCal(int chassis_address, int board_number, int module_type) {
  return driver::ModuleCommand({chassis_address, board_number, module_type}, kResetAutoZero);
}
