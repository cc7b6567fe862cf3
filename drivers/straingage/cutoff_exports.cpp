// The Fc register: one channel's cut-off per command, no image.
#include "module_arithmetic/cutoff_code.h"
#include "little_endian.h"
#include "module_register.h"
#include "qrv53xw.h"
#include "register_map.h"

using namespace qrv500::strain;
namespace driver = qrv500::driver;

namespace {

// Each channel takes one 16-bit word in the read answer, in channel order.
constexpr std::size_t kReadWordBytes = 2;

bool IsChannel(int channel) { return channel >= 0 && channel < kChannels; }

}  // namespace

int Program53xFilterFc(int chassis_address, int board_number, int module_type, int channel,
                       double cutoff_hz) {
  const auto scale = FcScaleOf(module_type);
  // Covers the dereference of scale below as well as the channel, which later becomes a byte
  // offset.
  if (!scale || !IsChannel(channel)) return QRV53X_INVALID_ARGUMENT;
  // The channel travels inside the word, so the other channels need no resending. For type 24 and
  // 100 Hz the code is 100 * 16 / 5 = 320.
  return driver::WriteModuleRegister({chassis_address, board_number, module_type}, kFcRegister,
                                     FcWriteWord(channel, CutoffCode(cutoff_hz, *scale)));
}

int Get53xFilterFc(int chassis_address, int board_number, int module_type, int channel,
                   double* cutoff_hz) {
  const auto scale = FcScaleOf(module_type);
  if (!scale || !IsChannel(channel)) return QRV53X_INVALID_ARGUMENT;
  // The read command names no channel; the wanted one is picked from the answer afterwards.
  const int status = driver::ModuleCommand({chassis_address, board_number, module_type},
                                           kFcRegister.ReadCommand());
  if (status != qrv500::kStatusOk) return status;
  // Channel 2 starts at byte 4 and channel 3 at byte 6.
  const auto word = driver::AnswerData().subspan(kReadWordBytes * channel, kReadWordBytes);
  *cutoff_hz = CutoffOfReadWord(static_cast<std::uint16_t>(driver::FromLittleEndian(word)), *scale);
  return qrv500::kStatusOk;
}
