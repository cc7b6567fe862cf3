// Gain, coupling, filter bypass, excitation and calibration shunt: the settings held
// in register images.
#include "qrv53xw.h"
#include "register_image.h"
#include "register_map.h"
#include "setting_transfer.h"

using namespace qrv500::strain;

namespace {

// Each image belongs to a register, not to a module. After programming board 1, a call for board 2
// also sends the fields last held for board 1's other channels. Calling Get53xGain for board 2
// first loads its own gains, which Program53xGain then keeps.
RegisterImage gain_image{kGainRegister};
// Coupling and bypass must use this one object. With separate images, each send would overwrite
// the other setting's bits with an outdated copy.
RegisterImage coupling_bypass_image{kCouplingBypassRegister};
// Holds voltage and enable bits together, so programming either one resends the other for all
// channels.
RegisterImage excitation_image{kExcitationRegister};
RegisterImage calibration_image{kCalibrationRegister};

}  // namespace

int Program53xGain(int chassis_address, int board_number, int module_type, int channel, int gain) {
  const ModuleAddress module{chassis_address, board_number, module_type};
  // The gain is tested before the channel, so even a plain resend needs a valid index: channel 4
  // with gain 3 resends the image, while channel 4 with gain 10 sends nothing.
  if (!kGain.IsIndex(gain)) return QRV53X_INVALID_ARGUMENT;
  // Any other channel resends the image as it is.
  if (!kGain.IsChannel(channel)) return gain_image.Program(module, gain_image.value);
  return ProgramSetting(module, gain_image, kGain, channel, gain);
}

int Get53xGain(int chassis_address, int board_number, int module_type, int channel, int* gain) {
  const ModuleAddress module{chassis_address, board_number, module_type};
  // Any other channel only refreshes the image.
  if (!kGain.IsChannel(channel)) return gain_image.Refresh(module);
  // Keeping the whole word lets a following Program53xGain change one channel and resend the
  // others as the module had them.
  return GetSetting(module, gain_image, kGain, channel, ImageAfterRead::kWholeWord, gain);
}

// Coupling is one setting for the card, so kCardLevel takes the place of the channel argument.
int Program53xCoupling(int chassis_address, int board_number, int module_type, int coupling) {
  return ProgramSetting({chassis_address, board_number, module_type}, coupling_bypass_image,
                        kCoupling, kCardLevel, coupling);
}

// This read does not prepare the image for a bypass change: a Program53xFilterBypass right after
// it sends the coupling bit as read, but 0 in the bypass bits of the other channels.
int Get53xCoupling(int chassis_address, int board_number, int module_type, int* coupling) {
  return GetSetting({chassis_address, board_number, module_type}, coupling_bypass_image, kCoupling,
                    kCardLevel, ImageAfterRead::kSettingBits, coupling);
}

int Program53xFilterBypass(int chassis_address, int board_number, int module_type, int channel,
                           int bypass) {
  return ProgramSetting({chassis_address, board_number, module_type}, coupling_bypass_image,
                        kFilterBypass, channel, bypass);
}

// Reading channels 0 to 3 in turn leaves only channel 3's bypass bit in the image, so a later send
// does not carry the four values read.
int Get53xFilterBypass(int chassis_address, int board_number, int module_type, int channel,
                       int* bypass) {
  return GetSetting({chassis_address, board_number, module_type}, coupling_bypass_image,
                    kFilterBypass, channel, ImageAfterRead::kSettingBits, bypass);
}

int Program53xExcitation(int chassis_address, int board_number, int module_type, int channel,
                         int voltage) {
  return ProgramSetting({chassis_address, board_number, module_type}, excitation_image,
                        kExcitationVoltage, channel, voltage);
}

// Since the image stays as it was, a later Program call resends what was last programmed, not what
// this read found.
int Get53xExcitation(int chassis_address, int board_number, int module_type, int channel,
                     int* voltage) {
  return GetSetting({chassis_address, board_number, module_type}, excitation_image,
                    kExcitationVoltage, channel, ImageAfterRead::kUnchanged, voltage);
}

int Program53xExcitationEnable(int chassis_address, int board_number, int module_type, int channel,
                               int enable) {
  return ProgramSetting({chassis_address, board_number, module_type}, excitation_image,
                        kExcitationEnable, channel, enable);
}

int Get53xExcitationEnable(int chassis_address, int board_number, int module_type, int channel,
                           int* enable) {
  return GetSetting({chassis_address, board_number, module_type}, excitation_image,
                    kExcitationEnable, channel, ImageAfterRead::kUnchanged, enable);
}

int Program53xCalibration(int chassis_address, int board_number, int module_type, int channel,
                          int shunt) {
  return ProgramSetting({chassis_address, board_number, module_type}, calibration_image,
                        kCalibrationShunt, channel, shunt);
}

// Reading one channel clears the other channels' shunt bits in the image, and the next
// Program53xCalibration sends them as 0.
int Get53xCalibration(int chassis_address, int board_number, int module_type, int channel,
                      int* shunt) {
  return GetSetting({chassis_address, board_number, module_type}, calibration_image,
                    kCalibrationShunt, channel, ImageAfterRead::kSettingBits, shunt);
}
