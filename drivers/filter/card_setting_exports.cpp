// The card-level exports: pacer clock, coupling, output routing, BITE and the group
// references.
#include "filter_registers.h"
#include "group_register.h"
#include "output_register.h"
#include "qrv52xw.h"
#include "register_images.h"

using namespace qrv500::filter;
using qrv500::kStatusOk;
using qrv500::driver::ModuleAddress;
namespace output = qrv500::driver::output_register;

namespace {

// Changes only the two reference bits. The group's gain and filter type bits go out as the image
// holds them, so the image must already match the module if those settings are to survive.
int ProgramReference(const ModuleAddress& module, std::size_t group, int reference) {
  if (!IsReference(reference)) return QRV52X_INVALID_ARGUMENT;
  RegisterImage& image = Images().group[group];
  return image.Program(module, PlaceReference(image.value, reference));
}

int GetReference(const ModuleAddress& module, std::size_t group, int* reference) {
  RegisterImage& image = Images().group[group];
  const int status = image.Refresh(module);
  // The reference is decoded from the image just refreshed. Only bit 13 decides, so a field with
  // both bits clear reads as 1.
  if (status == kStatusOk) *reference = ReferenceOf(image.value);
  return status;
}

// The indexes follow the order of kGroupRegisters and the result of GroupOf: channels 0-3 give 0,
// channels 4-7 give 1.
constexpr std::size_t kGroupA = 0;
constexpr std::size_t kGroupB = 1;

}  // namespace

int Program52xPacerClock(int chassis_address, int board_number, int module_type, int value) {
  // No register image is involved, since value alone makes up the data sent and there are no
  // neighbouring bits to keep.
  return WriteModuleRegister({chassis_address, board_number, module_type}, kPacerClockWrite,
                             static_cast<std::uint32_t>(value));
}

int Get52xPacerClock(int chassis_address, int board_number, int module_type, int* value) {
  std::uint64_t answer = 0;
  const int status =
      ReadModuleRegister({chassis_address, board_number, module_type}, kPacerClockRead, answer);
  // One answer byte was decoded, so the cast to int cannot overflow.
  if (status == kStatusOk) *value = static_cast<int>(answer);
  return status;
}

int Program52xCoupling(int chassis_address, int board_number, int module_type, int coupling) {
  // Checked before the image is touched, so a refused index leaves no trace in later sends.
  if (!IsCoupling(coupling)) return QRV52X_INVALID_ARGUMENT;
  RegisterImage& image = Images().coupling;
  // The bit is cleared first and set again only for DC: index 0 gives 0x20000 on a zero image,
  // index 1 gives 0.
  std::uint32_t word = image.value & ~kCouplingDcBit;
  if (coupling == 0) word |= kCouplingDcBit;
  return image.Program({chassis_address, board_number, module_type}, word);
}

int Get52xCoupling(int chassis_address, int board_number, int module_type, int* coupling) {
  RegisterImage& image = Images().coupling;
  const int status = image.Refresh({chassis_address, board_number, module_type});
  if (status == kStatusOk) *coupling = (image.value & kCouplingDcBit) != 0 ? 0 : 1;
  return status;
}

int Program52xOutputMUX(int chassis_address, int board_number, int module_type, int mode,
                        int channel) {
  // PlaceRouting indexes its mode table without a check of its own, so both arguments must pass
  // here.
  if (!output::IsMode(mode) || !output::IsOutputChannel(channel))
    return QRV52X_INVALID_ARGUMENT;
  RegisterImage& image = Images().output;
  // On a zero image, mode 1 with channel 3 sends 0x1000 | 0xC0 = 0x10C0.
  return image.Program({chassis_address, board_number, module_type},
                       output::PlaceRouting(image.value, mode, channel));
}

int Get52xOutputMUX(int chassis_address, int board_number, int module_type, int* mode,
                    int* channel) {
  RegisterImage& image = Images().output;
  const int status = image.Refresh({chassis_address, board_number, module_type});
  // The out arguments are written only past this point, so a failure leaves the caller's values as
  // they were.
  if (status != kStatusOk) return status;
  *mode = output::DecodeMode(image.value);
  *channel = output::DecodeOutputChannel(image.value);
  return kStatusOk;
}

int Program52xBite(int chassis_address, int board_number, int module_type, int enable,
                   int selector, int channel) {
  if (!output::IsSelector(selector) || !output::IsBiteChannel(channel))
    return QRV52X_INVALID_ARGUMENT;
  RegisterImage& image = Images().output;
  // On a zero image, selector 0 with channel 6 sends 2 | 0x20 | 0x400 = 0x422: selector pattern,
  // channel code and the group bit for channels 4-7.
  return image.Program({chassis_address, board_number, module_type},
                       output::PlaceBite(image.value, enable, selector, channel));
}

int Get52xBite(int chassis_address, int board_number, int module_type, int* enable,
               int* selector, int* channel) {
  // The same image serves the output routing, so this read also refreshes the mode and connector
  // bits that Program52xOutputMUX and Program52xBite resend.
  RegisterImage& image = Images().output;
  const int status = image.Refresh({chassis_address, board_number, module_type});
  if (status != kStatusOk) return status;
  const auto bite = output::DecodeBite(image.value);
  *enable = bite ? 1 : 0;
  // With BITE off there is nothing to decode, and the caller's selector and channel stay.
  if (bite) {
    *selector = bite->selector;
    *channel = bite->channel;
  }
  return kStatusOk;
}

int Program52xReferenceA(int chassis_address, int board_number, int module_type,
                         int reference) {
  return ProgramReference({chassis_address, board_number, module_type}, kGroupA, reference);
}

int Program52xReferenceB(int chassis_address, int board_number, int module_type,
                         int reference) {
  return ProgramReference({chassis_address, board_number, module_type}, kGroupB, reference);
}

// Refreshes the whole group image, so the gain and filter type bits of channels 0-3 that later
// Program calls resend are brought up to date too.
int Get52xReferenceA(int chassis_address, int board_number, int module_type, int* reference) {
  return GetReference({chassis_address, board_number, module_type}, kGroupA, reference);
}

int Get52xReferenceB(int chassis_address, int board_number, int module_type, int* reference) {
  return GetReference({chassis_address, board_number, module_type}, kGroupB, reference);
}
